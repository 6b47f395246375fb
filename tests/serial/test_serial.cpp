// The termios port against a pseudo-terminal: exclusivity, raw bytes, the releasable wait and
// a device that hangs up.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "platform/serial/Port.h"
#include "tests/support/Eventually.h"
#include "tests/support/FakeAdapter.h"
#include "tests/support/TempRoot.h"

namespace {

using testsupport::FakeAdapter;
using testsupport::TempRoot;

// The peer's reply function returns nothing for any text it is given.
std::string Silent(const std::string&) {
    return "";
}

class PortTest : public testing::Test {
  protected:
    PortTest() {
        // COM1 under the test's root is linked to the pseudo-terminal's slave side. The port is
        // then opened and configured with XON/XOFF flow control.
        m_root.LinkPort("COM1", m_peer.SlavePath());
        EXPECT_TRUE(m_port.Open("COM1"));
        serial::LineSettings settings;
        settings.xonXoff = true;
        EXPECT_TRUE(m_port.Configure(settings));
    }

    // Reads until `count` bytes have come or the device has nothing more within a while.
    std::string ReadBytes(std::size_t count) {
        std::string bytes;
        m_port.SetEventMask(true);
        while (bytes.size() < count) {
            // Each wait runs on its own thread so it can be bounded to 5 seconds. On timeout,
            // clearing the mask releases the blocked wait; otherwise the std::async future's
            // destructor would block on return.
            auto waiting = std::async(std::launch::async, [this] { return m_port.WaitForEvent(); });
            if (waiting.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
                m_port.SetEventMask(false);
                break;
            }
            // Any other event, such as Failed or Released, ends the read with what has come so
            // far.
            if (waiting.get() != serial::Event::Received) {
                break;
            }
            char buffer[64];
            int got = m_port.Read(buffer, sizeof buffer);
            if (got <= 0) {
                break;
            }
            bytes.append(buffer, static_cast<std::size_t>(got));
        }
        return bytes;
    }

    TempRoot m_root{"quilan-link"};
    FakeAdapter m_peer{Silent};
    serial::Port m_port;
};

TEST_F(PortTest, SecondOpenFailsUntilTheFirstIsClosed) {
    serial::Port second;
    EXPECT_FALSE(second.Open("COM1"));
    EXPECT_FALSE(m_port.Open("COM1"));  // nor can the same object open twice
    m_port.Close();
    EXPECT_TRUE(second.Open("COM1"));
}

TEST_F(PortTest, BytesPassUnchangedInBothDirections) {
    // Built with an explicit length of 12, so the NUL byte stays inside the string. The string
    // mixes line ends, control bytes and high bytes that must pass unchanged.
    const std::string sent("a\rb\nc\0\x7f\x80\xff\x03\x1a", 12);
    m_peer.Send(sent);
    EXPECT_EQ(ReadBytes(sent.size()), sent);

    // The write is given 1000 and the peer 5000 to see the bytes arrive.
    ASSERT_EQ(m_port.Write("x\ny\r", 4, 1000), serial::WriteResult::Done);
    EXPECT_TRUE(m_peer.WaitForReceived("x\ny\r", 5000));
    EXPECT_EQ(m_peer.Received(), "x\ny\r");
}

TEST_F(PortTest, StatusCountsWaitingBytesAndPurgeDiscardsThem) {
    m_peer.Send("12345");
    m_port.SetEventMask(true);
    ASSERT_EQ(m_port.WaitForEvent(), serial::Event::Received);
    serial::Status status;
    // Bytes may still be arriving after the first event, so the count is polled until all 5 are
    // waiting.
    testsupport::Eventually([&] { return (status = m_port.QueryStatus()).bytesWaiting >= 5; });
    EXPECT_TRUE(status.ok);
    EXPECT_EQ(status.errors, 0u);
    EXPECT_EQ(status.bytesWaiting, 5u);
    char two[2];
    // Reading 2 of the 5 bytes leaves 3 waiting, and Purge then drops those 3.
    EXPECT_EQ(m_port.Read(two, sizeof two), 2);
    EXPECT_EQ(m_port.QueryStatus().bytesWaiting, 3u);
    m_port.Purge();
    EXPECT_EQ(m_port.QueryStatus().bytesWaiting, 0u);
    EXPECT_EQ(m_port.Read(two, sizeof two), 0);  // nothing waiting: no wait either
}

TEST_F(PortTest, ClearingTheEventMaskReleasesAWaitFromAnotherThread) {
    m_port.SetEventMask(true);
    // The wait must still be blocked after 100 ms. Clearing the mask from this thread then ends it
    // with Released.
    auto waiting = std::async(std::launch::async, [this] { return m_port.WaitForEvent(); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    m_port.SetEventMask(false);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), serial::Event::Released);
}

TEST_F(PortTest, HangUpIsReportedOnceAndThenTheWaitBlocksUntilReleased) {
    m_port.SetEventMask(true);
    m_peer.HangUp();
    // The first wait after the peer hangs up reports Failed, the status error bits include the
    // hang-up flag, and writes no longer complete.
    EXPECT_EQ(m_port.WaitForEvent(), serial::Event::Failed);
    EXPECT_TRUE(m_port.QueryStatus().errors & serial::kErrorHangUp);
    EXPECT_NE(m_port.Write("AT\r", 3, 1000), serial::WriteResult::Done);

    // The hang-up is not reported a second time: the next wait blocks until the mask is cleared.
    auto waiting = std::async(std::launch::async, [this] { return m_port.WaitForEvent(); });
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    m_port.SetEventMask(false);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(waiting.get(), serial::Event::Released);
}

TEST_F(PortTest, PseudoTerminalHasNoModemLinesButTakesLineSettings) {
    // A pseudo-terminal has no DTR line, so SetDtr fails. Hardware flow control, even parity and
    // two stop bits are still accepted.
    EXPECT_FALSE(m_port.SetDtr(true));
    serial::LineSettings settings;
    settings.rtsCts = true;
    settings.parity = serial::Parity::Even;
    settings.stopBits = serial::StopBits::Two;
    EXPECT_TRUE(m_port.Configure(settings));
    // A nonstandard rate such as 12345 is refused.
    settings.baudRate = 12345;
    EXPECT_FALSE(m_port.Configure(settings));
}

}  // namespace
