#include "serial/ComPort.h"

#include <system_error>

#include "device/BaudRates.h"
#include "platform/SystemError.h"
#include "ports/PortDevice.h"
#include "ports/PortErrors.h"
#include "ports/PortNames.h"

namespace quillon {

namespace {

// Raw bytes, 8 data bits, no parity, two stop bits, no flow control, DTR on
// and RTS off, at the baud-rate table's rate.
SerialLineSettings LoaderLine(int baudRate)
{
    SerialLineSettings line;
    line.baudRate = static_cast<uint32_t>(LoaderBaudRate(baudRate));
    line.dataBits = 8;
    line.parity = PARITY_NONE;
    line.stopBits = STOP_BITS_TWO;
    line.flowControl = FLOW_RTS_OFF;
    return line;
}

}  // namespace

CComPort::CComPort(FILE* traceFile)
    : m_trace(traceFile),
      m_rxBuffer(m_trace),
      m_rxPump(m_hPort, m_trace, m_rxBuffer, m_rxDataEvent),
      m_txQueue(m_hPort, m_trace)
{
}

CComPort::~CComPort()
{
    Close();
}

bool CComPort::IsOpen() const
{
    return m_hPort.IsOpen();
}

const char* CComPort::GetErrorText(int code)
{
    switch (code) {
    case kNoError: return "No error";
    case kCloseFailed: return "Could not close port";
    case kCannotOpen: return "Cannot open port";
    case kNoSyncObject: return "Could not create sync object";
    case kCannotConfigure: return "Cannot configure COM port as requested";
    case kAccessError: return "Error accessing com port";
    case kCannotCreateThread: return "Cannot create thread";
    default: return "Unknown error";
    }
}

std::string CComPort::GetLastSystemError() const
{
    return m_nLastSystemError != 0 ? DescribePortError(m_nLastSystemError) : std::string();
}

// The reason is kept for GetLastSystemError, the port error code is returned.
int CComPort::Failure(int code, int systemError)
{
    m_nLastSystemError = systemError;
    return code;
}

int CComPort::Open(const std::string& deviceName, int baudRate)
{
    m_trace.Restart();
    if (IsOpen()) {
        const int closed = Close();
        if (closed != kNoError)
            return closed;
    }
    m_nLastSystemError = 0;
    if (!OpenDevice(deviceName))
        return kCannotOpen;

    int result = CreateSyncObjects();
    if (result == kNoError)
        result = ConfigureDevice(baudRate);
    ClearBuffers();
    if (result == kNoError && !PurgeInput())
        result = Failure(kAccessError, m_hPort.LastError());
    ClearBuffers();  // bytes queued while closed are discarded
    if (result == kNoError)
        result = StartThreads();
    if (result != kNoError)
        Close();
    return result;
}

bool CComPort::OpenDevice(const std::string& deviceName)
{
    if (m_hPort.Open(OpenPortDevice(deviceName)))
        return true;
    Failure(kCannotOpen, m_hPort.LastError());
    const std::string path = ShownDeviceName(deviceName);
    m_trace.Trace("CComPort::Open failed for %s\n", deviceName.c_str());
    m_trace.Trace("CComPort::Open: %s: %s\n", path.empty() ? deviceName.c_str() : path.c_str(),
                  GetLastSystemError().c_str());
    return false;
}

int CComPort::CreateSyncObjects()
{
    try {
        m_hStopEvent = std::make_shared<CEvent>(CEvent::Reset::Manual);
        m_txQueue.CreateDataEvent();
        m_rxPump.CreateHandover();
    } catch (const std::system_error& error) {
        return Failure(kNoSyncObject, error.code().value());
    }
    return kNoError;
}

int CComPort::ConfigureDevice(int baudRate)
{
    if (!m_hPort.SaveSettings() || !m_hPort.SetLine(LoaderLine(baudRate)) ||
        !m_hPort.SetTimeouts(CommTimeouts::ImmediateReads()))
        return Failure(kCannotConfigure, m_hPort.LastError());
    return kNoError;
}

int CComPort::StartThreads()
{
    if (!m_rxPump.Start(m_hStopEvent) || !m_txQueue.Start(m_hStopEvent))
        return Failure(kCannotCreateThread, LastSystemError());
    return kNoError;
}

void CComPort::ClearBuffers()
{
    m_rxBuffer.Clear();
    m_txQueue.Clear();
}

int CComPort::Close()
{
    if (!IsOpen())
        return kNoError;
    m_hPort.DrainOutput();
    StopThreads();

    int result = RestoreDevice();
    if (!PurgeInput())
        result = Failure(kAccessError, m_hPort.LastError());
    ClearBuffers();
    if (!m_hPort.Close())
        result = Failure(kCloseFailed, m_hPort.LastError());
    return result;
}

// A thread that misses its deadline is given up, not killed.
void CComPort::StopThreads()
{
    if (!m_rxPump.Stop(m_hStopEvent.get()))
        m_trace.Trace("** Warning: ComPortRxThread did not end in time: terminating thread.\n");
    if (!m_txQueue.Stop(m_hStopEvent.get()))
        m_trace.Trace("** Warning: ComPortTxThread did not end in time: terminating thread.\n");
    m_rxPump.Release();
    m_txQueue.Release();
    m_hStopEvent.reset();
}

// Only the input side is emptied. Our own output has been drained by then on a
// UART, but on a pseudo-terminal a drain does not wait for the other end to
// read, and flushing the output there throws away bytes it has not read yet
// (the second reset frame, sent right before the port is closed).
bool CComPort::PurgeInput()
{
    return m_hPort.Purge(PurgeQueues::Input);
}

int CComPort::RestoreDevice()
{
    return m_hPort.RestoreSettings() ? kNoError : Failure(kCannotConfigure, m_hPort.LastError());
}

bool CComPort::PutByteToTxBuffer(uint8_t byte)
{
    return m_txQueue.PutByte(byte);
}

int CComPort::PutBytesToTxBuffer(const uint8_t* bytes, int count)
{
    return m_txQueue.PutBytes(bytes, count);
}

bool CComPort::WaitForTxDone(uint32_t timeoutMs)
{
    return m_txQueue.WaitForDone(timeoutMs);
}

bool CComPort::IsRxBufferEmpty(uint32_t lockTimeoutMs)
{
    return m_rxBuffer.IsEmpty(lockTimeoutMs);
}

int CComPort::GetByteFromRxBuffer(uint32_t lockTimeoutMs)
{
    return m_rxBuffer.TakeByte(lockTimeoutMs);
}

WaitResult CComPort::WaitForRxData(CEvent& cancel, const CDeadline& deadline)
{
    return m_rxPump.WaitForRxData(cancel, deadline);
}

bool CComPort::BeginDirectReceive()
{
    return m_rxPump.BeginDirectReceive();
}

void CComPort::EndDirectReceive()
{
    m_rxPump.EndDirectReceive();
}

}  // namespace quillon
