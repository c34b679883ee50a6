#pragma once
// The serial port's receive side: the receive thread moves what the device
// delivers into the receive buffer and raises the receive-data signal; for
// tight exchanges it stands aside and the owner reads the device itself
// (direct receive), so a byte reaches the owner with one wake-up, not two.

#include <atomic>
#include <memory>
#include <mutex>
#include <sstream>

#include "platform/Event.h"
#include "platform/Thread.h"

namespace quillon {

class CDeadline;
class CPortTrace;
class CRxBuffer;
class CSerialDevice;

class CRxPump {
public:
    CRxPump(CSerialDevice& device, CPortTrace& trace, CRxBuffer& buffer, CEvent& rxData);
    CRxPump(const CRxPump&) = delete;
    CRxPump& operator=(const CRxPump&) = delete;

    // Open, in this order: the hand-over's events (throws std::system_error
    // when the system refuses one), then the thread, which keeps its own
    // references to the stop signal and the hand-over.
    void CreateHandover();
    bool Start(const std::shared_ptr<CEvent>& stop);
    // Close, in this order: takes the thread off the device so that it sees the
    // stop signal, ends it (false: it was given up), then forgets the hand-over.
    bool Stop(CEvent* stop);
    void Release();

    // What CComPort offers under the same names.
    WaitResult WaitForRxData(CEvent& cancel, const CDeadline& deadline);
    bool BeginDirectReceive();
    void EndDirectReceive();
    bool HasHungUp() const { return m_bHungUp; }

private:
    enum class RxWake { Received, Leave, Failed };

    // How the owner and the receive thread hand the device over.
    struct RxHandover {
        CEvent standAside{CEvent::Reset::Manual};  // raised while the owner receives, and by Close
        CEvent resume{CEvent::Reset::Manual};      // raised when the owner hands the device back
        CEvent stoodAside{CEvent::Reset::Manual};  // raised by the thread while it keeps off the device
        // Taken by each side as it hands the device over and as it takes it,
        // so what one side did with the device, its settings and the trace
        // dump happens before what the other does next.
        std::mutex handing;
        void Pass() { std::lock_guard<std::mutex> lock(handing); }
    };

    // The thread holds its own references to the events: one given up at
    // Close may run on after the port has dropped its own.
    static uint32_t ComPortRxThread(CRxPump& pump, CEvent& stop, RxHandover& handover);
    uint32_t RunReceiveLoop(CEvent& stop, RxHandover& handover);
    RxWake WaitForRxOrLeave(CEvent& leave);
    static void StandAside(CEvent& stop, RxHandover& handover);
    bool ReceiveChunk();
    int ReadSpBytes(int count, uint8_t* buffer);
    WaitResult ReceiveDirectly(CEvent& cancel, const CDeadline& deadline);
    void BackOff(uint32_t& delayMs, CEvent& stop, CEvent& leave);

    CSerialDevice& m_device;
    CPortTrace& m_trace;
    CRxBuffer& m_buffer;
    CEvent& m_rxDataEvent;
    CThread m_hRxThread;
    std::shared_ptr<RxHandover> m_hRxHandover;
    bool m_bDirectReceive = false;  // the owner's
    std::atomic<bool> m_bHungUp{false};  // the device hung up, or a read failed, since Start
    std::ostringstream m_rxDump;
};

}  // namespace quillon
