#pragma once
// The wizard's pages: which of them it shows, in their fixed order (the
// welcome pages Intro1 and Intro2 only when neither -f nor -p was given,
// LoadFile unless -f was, SelectPort unless -p was, and always Connect, the
// update page), made through a front end's maker of each kind of page; and
// the caption each page gives the window's title.

#include "core/ProgramOptions.h"

namespace quillon {

enum class WizardPage { Intro1, Intro2, LoadFile, SelectPort, Connect };

// A front end's pages, each made and added to its sheet by one call.
class IWizardPageMaker {
public:
    virtual ~IWizardPageMaker() = default;
    virtual void AddIntro1() = 0;
    virtual void AddIntro2() = 0;
    virtual void AddLoadFile() = 0;
    virtual void AddSelectPort() = 0;
    virtual void AddConnect() = 0;
};

// Makes the pages the command line leaves, in their order.
void AddWizardPages(const ProgramOptions& options, IWizardPageMaker& maker);

const char* PageCaption(WizardPage page);

}  // namespace quillon
