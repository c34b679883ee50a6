/*
 * Builds the wizard's pages, runs them in a modal property sheet and turns the models' requests
 * into messages to its window. The constructor collects the pages in m_pages; Run hands them to
 * Windows in that order and blocks until the wizard closes. During that call SheetCallback finds
 * the sheet through g_pRunning, and OnInitialized keeps the window handle, installs the subclass
 * and restores the placement, which the subclass saves again at WM_DESTROY. m_hWnd is set only
 * from OnInitialized until Run ends, so the button and title methods belong to that time.
 */
#include "ui/win/WinSheet.h"

#include <commctrl.h>
#include <prsht.h>

#include "platform/win/WinText.h"
#include "ui/model/PageSet.h"
#include "ui/model/PlacementRecord.h"
#include "ui/model/WizardButtons.h"
#include "ui/model/WizardTexts.h"
#include "ui/win/resource.h"
#include "ui/win/WinWizConnect.h"
#include "ui/win/WinWizIntro1.h"
#include "ui/win/WinWizIntro2.h"
#include "ui/win/WinWizLoadFile.h"
#include "ui/win/WinWizSelectPort.h"

namespace quillon {

namespace {

// Windows knows a subclass by its procedure and this number together, so installing and removing
// must use the same one.
constexpr UINT_PTR kSubclassId = 1;

// PropertySheetW's callback takes no context; there is one wizard at a time.
CWinSheet* g_pRunning = nullptr;

BOOL CALLBACK AddWorkArea(HMONITOR monitor, HDC, LPRECT, LPARAM areas)
{
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(monitor, &info)) {
        const RECT& work = info.rcWork;
        const PlacementRect area{work.left, work.top, work.right, work.bottom};
        auto& list = *reinterpret_cast<std::vector<PlacementRect>*>(areas);
        // The primary screen first: an unreachable window goes there.
        if ((info.dwFlags & MONITORINFOF_PRIMARY) != 0)
            list.insert(list.begin(), area);
        else
            list.push_back(area);
    }
    // TRUE keeps the enumeration going, so a monitor whose details cannot be read is merely left
    // out of the list.
    return TRUE;
}

// The screens' work areas in the coordinates of a placement's rectangle,
// which are those of the primary screen's work area.
std::vector<PlacementRect> WorkAreas()
{
    std::vector<PlacementRect> areas;
    EnumDisplayMonitors(nullptr, nullptr, AddWorkArea, reinterpret_cast<LPARAM>(&areas));
    if (!areas.empty()) {
        // The offsets are copied before the loop because its first step sets the front area itself
        // to start at 0,0. With a primary area of (0, 40, 1920, 1080) and a second of (1920, 0,
        // 3840, 1080), dy is 40 and the results are (0, 0, 1920, 1040) and (1920, -40, 3840,
        // 1040).
        const int32_t dx = areas.front().m_nLeft;
        const int32_t dy = areas.front().m_nTop;
        for (PlacementRect& area : areas)
            area = {area.m_nLeft - dx, area.m_nTop - dy, area.m_nRight - dx, area.m_nBottom - dy};
    }
    return areas;
}

// The pages go into the sheet's list, which creates their windows when it runs.
class CWinPageMaker : public IWizardPageMaker {
public:
    CWinPageMaker(CWinSheet& sheet, ProgramOptions& options, AppDiagnostics& diagnostics,
                  std::vector<std::unique_ptr<CWinPage>>& pages)
        : m_sheet(sheet), m_options(options), m_diagnostics(diagnostics), m_pages(pages)
    {
    }

    void AddIntro1() override { Add<CWinWizIntro1>(); }
    void AddIntro2() override { Add<CWinWizIntro2>(); }
    void AddLoadFile() override { Add<CWinWizLoadFile>(); }
    void AddSelectPort() override { Add<CWinWizSelectPort>(); }
    void AddConnect() override { Add<CWinWizConnect>(m_diagnostics); }

private:
    // Appends, so the order of the Add calls is the order of the wizard's pages. The extra
    // arguments go through as references, which lets Connect receive the caller's own diagnostics
    // object, not a copy.
    template <typename Page, typename... More>
    void Add(More&... more)
    {
        m_pages.push_back(std::make_unique<Page>(m_sheet, m_options, more...));
    }

    CWinSheet& m_sheet;
    ProgramOptions& m_options;
    AppDiagnostics& m_diagnostics;
    std::vector<std::unique_ptr<CWinPage>>& m_pages;
};

}  // namespace

CWinSheet::CWinSheet(ProgramOptions& options, AppDiagnostics& diagnostics, CSettingsStore& store)
    : m_store(store)
{
    // The pages are given this sheet while it is still being constructed and before it has a
    // window, so their constructors must not ask it to show anything. The maker itself is needed
    // only for this call.
    CWinPageMaker maker(*this, options, diagnostics, m_pages);
    AddWizardPages(options, maker);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    // The system's icon sizes follow the screen's scale.
    m_hLargeIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_QUILLON), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                                                 LR_DEFAULTCOLOR));
    m_hSmallIcon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_QUILLON), IMAGE_ICON,
                                                 GetSystemMetrics(SM_CXSMICON),
                                                 GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR));
}

CWinSheet::~CWinSheet()
{
    // The pages go before the icons; the window is gone already.
    m_pages.clear();
    if (m_hLargeIcon != nullptr)
        DestroyIcon(m_hLargeIcon);
    if (m_hSmallIcon != nullptr)
        DestroyIcon(m_hSmallIcon);
}

void CWinSheet::Run()
{
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    std::vector<HPROPSHEETPAGE> handles;
    // Windows gets a bare pointer to each page in lParam, while m_pages keeps the ownership. The
    // list must therefore stay unchanged until PropertySheetW returns.
    for (const std::unique_ptr<CWinPage>& page : m_pages) {
        PROPSHEETPAGEW sheetPage{};
        sheetPage.dwSize = sizeof sheetPage;
        sheetPage.dwFlags = PSP_DEFAULT;
        sheetPage.hInstance = instance;
        sheetPage.pszTemplate = MAKEINTRESOURCEW(page->DialogId());
        sheetPage.pfnDlgProc = CWinPage::DialogProc;
        sheetPage.lParam = reinterpret_cast<LPARAM>(page.get());
        handles.push_back(CreatePropertySheetPageW(&sheetPage));
    }
    // The header holds only a pointer to this text, so the string has to live until PropertySheetW
    // returns.
    const std::wstring caption = WidenUtf8(WIZ_SHEET_CAPTION);
    PROPSHEETHEADERW header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_WIZARD | PSH_NOCONTEXTHELP | PSH_USECALLBACK | PSH_USEHICON;
    header.hwndParent = nullptr;
    header.hInstance = instance;
    header.hIcon = m_hSmallIcon;
    header.pszCaption = caption.c_str();
    header.nPages = static_cast<UINT>(handles.size());
    header.phpage = handles.data();
    header.pfnCallback = SheetCallback;
    // Set before the call, since the callback that reads it comes from inside PropertySheetW.
    // Without PSH_MODELESS that call returns only after the wizard has closed; then both the
    // pointer and the window handle are stale and are cleared.
    g_pRunning = this;
    PropertySheetW(&header);
    g_pRunning = nullptr;
    m_hWnd = nullptr;
}

int CALLBACK CWinSheet::SheetCallback(HWND window, UINT message, LPARAM)
{
    // PSCB_INITIALIZED is the first notice that brings the sheet's window handle; the earlier
    // PSCB_PRECREATE passes a dialog template instead.
    if (message == PSCB_INITIALIZED && g_pRunning != nullptr)
        g_pRunning->OnInitialized(window);
    return 0;
}

void CWinSheet::OnInitialized(HWND window)
{
    m_hWnd = window;
    if (m_hLargeIcon != nullptr)
        SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hLargeIcon));
    if (m_hSmallIcon != nullptr)
        SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hSmallIcon));
    // No help in this wizard.
    ShowWindow(GetDlgItem(window, IDHELP), SW_HIDE);
    // The sheet's window procedure belongs to Windows, so a subclass is the way to see its
    // WM_DESTROY. The last argument comes back to SheetSubclass as self.
    SetWindowSubclass(window, SheetSubclass, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
    ApplyStoredPlacement();
}

LRESULT CALLBACK CWinSheet::SheetSubclass(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                          UINT_PTR, DWORD_PTR self)
{
    if (message == WM_DESTROY) {
        // At WM_DESTROY the window still exists and its placement can be read; once PropertySheetW
        // has returned it would be too late. The subclass must also be removed before the window
        // is gone.
        reinterpret_cast<CWinSheet*>(self)->StorePlacement();
        RemoveWindowSubclass(window, SheetSubclass, kSubclassId);
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void CWinSheet::OnPageShown(CWinPage& page)
{
    SetTitle(PageCaption(page.Page()));
    // Back's state depends on where the page stands.
    m_buttons.OnPageShown(m_pages.front().get() != &page);
    ShowButtons();
}

void CWinSheet::SetWizardButtons(unsigned buttons)
{
    m_buttons.Set(buttons);
    ShowButtons();
}

void CWinSheet::ShowButtons()
{
    // Translates the model's bits into those of the property sheet. A button without its flag is
    // disabled, so Back and Next together give PSWIZB_BACK | PSWIZB_NEXT and leave Finish greyed
    // out.
    const unsigned buttons = m_buttons.Enabled();
    DWORD flags = 0;
    if ((buttons & kWizBack) != 0)
        flags |= PSWIZB_BACK;
    if ((buttons & kWizNext) != 0)
        flags |= PSWIZB_NEXT;
    if ((buttons & kWizFinish) != 0)
        flags |= PSWIZB_FINISH;
    PropSheet_SetWizButtons(m_hWnd, flags);
}

void CWinSheet::SetFinishText(const std::string& text)
{
    // This message is sent, not posted, so the temporary wide string lives long enough. Windows
    // also shows and enables Finish and hides Back and Next.
    PropSheet_SetFinishText(m_hWnd, WidenUtf8(text).c_str());
}

void CWinSheet::SetTitle(const std::string& title)
{
    SetWindowTextW(m_hWnd, WidenUtf8(title).c_str());
}

void CWinSheet::HideCancelButton()
{
    ShowWindow(GetDlgItem(m_hWnd, IDCANCEL), SW_HIDE);
}

void CWinSheet::EndWizard()
{
    PostMessageW(m_hWnd, PSM_PRESSBUTTON, PSBTN_CANCEL, 0);
}

void CWinSheet::ApplyStoredPlacement()
{
    // With no record the window stays where the property sheet put it.
    const std::optional<PlacementRecord> record = ReadStoredPlacement(m_store);
    if (!record)
        return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    if (!GetWindowPlacement(m_hWnd, &placement))
        return;
    // The sheet's size is the one its pages give it, its least and its most.
    const RECT& own = placement.rcNormalPosition;
    // Width and height come from the edges: left 100 and right 600 make 500. Only the normal
    // rectangle is taken from the stored record; its show state and flags are not used here.
    const PlacementSize pages{own.right - own.left, own.bottom - own.top};
    const PlacementRect placed = FitPlacement(record->m_normal, pages, pages, WorkAreas());
    placement.rcNormalPosition = {placed.m_nLeft, placed.m_nTop, placed.m_nRight, placed.m_nBottom};
    // A wizard that was minimised opens normally: the operator would not see
    // that the loader is waiting. A dialog of fixed size is never maximised.
    placement.showCmd = SW_SHOWNORMAL;
    placement.flags = 0;
    SetWindowPlacement(m_hWnd, &placement);
}

void CWinSheet::StorePlacement()
{
    // Eleven 32-bit values make up the record, 44 bytes in all. Were the two sizes to differ, the
    // build would stop here.
    static_assert(sizeof(WINDOWPLACEMENT) == PlacementRecord::kSize, "the record is WINDOWPLACEMENT");
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    // If the placement cannot be read, the record from an earlier run stays as it is.
    if (!GetWindowPlacement(m_hWnd, &placement))
        return;
    PlacementRecord record;
    record.m_nLength = static_cast<int32_t>(placement.length);
    record.m_nFlags = static_cast<int32_t>(placement.flags);
    record.m_nShowCmd = static_cast<int32_t>(placement.showCmd);
    record.m_nMinX = placement.ptMinPosition.x;
    record.m_nMinY = placement.ptMinPosition.y;
    record.m_nMaxX = placement.ptMaxPosition.x;
    record.m_nMaxY = placement.ptMaxPosition.y;
    const RECT& normal = placement.rcNormalPosition;
    record.m_normal = {normal.left, normal.top, normal.right, normal.bottom};
    // The namespace is needed: inside the class the plain name finds the member without
    // parameters, which hides the free function.
    quillon::StorePlacement(m_store, record);
}

}  // namespace quillon
