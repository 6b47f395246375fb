// The download engine on its own: every state with every input, and the faults, as a table.
// Each row brings the engine to a state with a run of inputs, gives it one more, and compares
// what the engine asked of its sink for that last input, the state it is left in and how it
// ended.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "ornaload/DownloadEngine.h"
#include "ornaload/XmodemBlock.h"

namespace {

namespace xmodem = ornaload::xmodem;
using State = CDownloadEngine::State;

// Deliveries reach the engine through c_str() (see Give), so any text after a zero byte would be
// lost; these XMODEM control bytes are nonzero, so each makes a one-byte delivery.
const std::string kAck(1, static_cast<char>(xmodem::ACK));
const std::string kNak(1, static_cast<char>(xmodem::NAK));
const std::string kCan(1, static_cast<char>(xmodem::CAN));

// What the engine asked for, one line per call. A block is "block N/SIZE", with " abort" when
// it carries the abort data.
class CRecordingSink : public CDownloadSink {
  public:
    // One entry per sink call, in call order; a row compares this list whole, so an extra, missing
    // or reordered call fails it.
    std::vector<std::string> log;
    // Returned by Finish. Rows that set it to 2000 expect a "tell 57345" after the probe, and with
    // 0 no such message appears.
    std::int32_t finishResult = 0;
    // The table's exit codes are 0, -2, -3 and -7, so 1 left here shows that End was never called.
    std::int32_t endCode = 1;  // none of the exit codes: not ended

    // Sorts each write by its length. A 133-byte (CRC) or 132-byte (checksum) write is a block,
    // and a single EOT byte is EOT. Anything else is logged as text, such as "write AT$Z\r" after
    // Start.
    void Write(const void* bytes, std::uint32_t count) override {
        auto* data = static_cast<const unsigned char*>(bytes);
        // A write of block length must begin with SOH. This ASSERT returns from Write only, and
        // the rest of the row still runs.
        if (count == xmodem::kCrcBlockSize || count == xmodem::kChecksumBlockSize) {
            ASSERT_EQ(data[0], xmodem::SOH);
            xmodem::Block abort{};
            xmodem::FillAbortData(abort);
            // Bytes 3 to 130 hold the data after SOH, the number and its complement. The block
            // counts as the abort block when all of them match a freshly filled abort block.
            bool bAbort = std::equal(data + 3, data + 3 + xmodem::kDataSize, abort.begin() + 3);
            // The number is the raw header byte, so block 256 logs as 0.
            log.push_back("block " + std::to_string(data[1]) + "/" + std::to_string(count) +
                          (bAbort ? " abort" : ""));
        } else if (count == 1 && data[0] == xmodem::EOT) {
            log.push_back("EOT");
        } else {
            log.push_back("write " + std::string(reinterpret_cast<const char*>(data), count));
        }
    }
    // The length is logged in ms: 30000 after Start while the loader's prompt is awaited, and
    // 20000 once blocks go out.
    void StartReplyTimer(std::uint32_t ms) override {
        log.push_back("timer " + std::to_string(ms));
    }
    void TransferStarted() override { log.push_back("started"); }
    void BlockSent(std::uint32_t sent, std::uint32_t length) override {
        log.push_back("sent " + std::to_string(sent) + "/" + std::to_string(length));
    }
    void CancelClosed() override { log.push_back("cancel closed"); }
    void FileSent() override { log.push_back("file sent"); }
    void TransferComplete(std::uint32_t sent) override {
        log.push_back("complete " + std::to_string(sent));
    }
    // bProbe is logged so rows can tell the probing finish (after a cancel, a CAN or a final
    // prompt) from the plain one after a timeout.
    std::int32_t Finish(bool bProbe) override {
        log.push_back(bProbe ? "finish probe" : "finish");
        return finishResult;
    }
    void Tell(std::uint32_t id) override { log.push_back("tell " + std::to_string(id)); }
    // Keeps the code so the test can check it apart from the log; a second End would overwrite it.
    void End(std::int32_t code) override {
        log.push_back("end " + std::to_string(code));
        endCode = code;
    }
};

// One stimulus for the engine; text matters only for deliveries.
struct Input {
    enum Kind { Start, Delivery, Failed, Tick, Cancel } kind;
    std::string text;
};
const Input kStart{Input::Start, ""};
const Input kFailed{Input::Failed, ""};
const Input kTick{Input::Tick, ""};
const Input kCancel{Input::Cancel, ""};
// Builds a delivery of the given bytes, e.g. D("\r\n>>") for a loader prompt.
Input D(const std::string& text) {
    return {Input::Delivery, text};
}

// The file: 200 bytes by default, two blocks, the second a short one.
enum class File { Whole, CutShort, Directory, Empty };

// One table line. before is replayed first and its output thrown away. Then input is given, and
// only its output, the state left behind and the end code are checked.
struct Row {
    const char* name;
    std::vector<Input> before;  // brings the engine to the state under test
    Input input;
    std::vector<std::string> outputs;  // for `input` alone
    State state;
    std::int32_t end = 1;  // 1: not ended
    // Chooses what Engine opens: by default a 200-byte file, that is one full block of 128 bytes
    // and a short one of 72.
    File file = File::Whole;
    // Handed back by the sink's Finish; 2000 makes the rows' completion check fail.
    std::int32_t finishResult = 0;
};

// Lets gtest print the row's name in failure messages instead of a byte dump.
void PrintTo(const Row& row, std::ostream* out) {
    *out << row.name;
}

// The states, reached from the start.
const std::vector<Input> kWaitPrompt = {kStart};
// Each prefix extends the one before. The prompt moves WAIT_PROMPT to WAIT_START, "C" picks CRC
// mode and sends block 1 (SENDING), the first ACK sends block 2, the second ACK sends EOT
// (ENDING), and the ACK of EOT leaves WAIT_FINAL_PROMPT.
const std::vector<Input> kWaitStart = {kStart, D("\r\n>>")};
const std::vector<Input> kSending = {kStart, D("\r\n>>"), D("C")};
const std::vector<Input> kLastBlockOut = {kStart, D("\r\n>>"), D("C"), D(kAck)};
const std::vector<Input> kEnding = {kStart, D("\r\n>>"), D("C"), D(kAck), D(kAck)};
// A cancel while block 1 is outstanding sends the abort block numbered 1 instead. Its ACK then
// sends EOT, which is how kWaitFinalCancelled reaches WAIT_FINAL_PROMPT with the cancel
// remembered.
const std::vector<Input> kAborting = {kStart, D("\r\n>>"), D("C"), kCancel};
const std::vector<Input> kWaitFinal = {kStart, D("\r\n>>"), D("C"), D(kAck), D(kAck), D(kAck)};
const std::vector<Input> kWaitFinalCancelled = {kStart, D("\r\n>>"), D("C"), kCancel, D(kAck)};

// inputs is taken by value, so the shared prefixes above stay unchanged when a row adds to one.
std::vector<Input> And(std::vector<Input> inputs, std::initializer_list<Input> more) {
    inputs.insert(inputs.end(), more);
    return inputs;
}

// Both endings send EOT first. A timeout finishes without probing and ends with -3, while a CAN
// from the adapter probes and ends with -2.
const std::vector<std::string> kTimedOut = {"EOT", "finish", "tell 1", "end -3"};
const std::vector<std::string> kAdapterCancelled = {"EOT", "finish probe", "tell 2", "end -2"};

// m_file belongs to the fixture. TearDown closes it after the test body, and with it the engine,
// is gone.
class EngineTest : public ::testing::TestWithParam<Row> {
  protected:
    void TearDown() override {
        if (m_file) {
            std::fclose(m_file);
        }
    }
    // The engine on the row's file, with its length as the file had it when opened.
    std::unique_ptr<CDownloadEngine> Engine(CRecordingSink& sink, File kind) {
        // The length is what the engine is told, not what the stream holds. CutShort writes 128
        // bytes but reports 200, so reading block 2 fails. The directory also reports 200 although
        // nothing can be read from it.
        std::uint32_t length = 200;
        if (kind == File::Directory) {
            // Where fopen accepts a directory for reading, reads from the stream fail, which gives
            // WaitStart_ReadError its read error on block 1.
            m_file = std::fopen(std::filesystem::temp_directory_path().c_str(), "rb");
        } else {
            m_file = std::tmpfile();
            // The 'x' fill is overwritten just below, so byte i holds i.
            std::string bytes(kind == File::CutShort ? 128 : kind == File::Empty ? 0 : 200, 'x');
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                bytes[i] = static_cast<char>(i);
            }
            std::fwrite(bytes.data(), 1, bytes.size(), m_file);
            // Rewound so reading starts at byte 0 rather than at the end just written.
            std::rewind(m_file);
            length = kind == File::Empty ? 0 : 200;
        }
        // EXPECT rather than ASSERT, because a helper returning a value cannot use ASSERT; a null
        // stream fails the row but is still handed to the engine.
        EXPECT_NE(m_file, nullptr);
        return std::make_unique<CDownloadEngine>(sink, m_file, length);
    }
    // Maps each input kind to one of the engine's five entry points, the only way the rows drive
    // it.
    static void Give(CDownloadEngine& engine, const Input& input) {
        switch (input.kind) {
            case Input::Start:
                engine.Start();
                return;
            case Input::Delivery:
                // Passed as a C string, so a delivery ends at its first zero byte.
                engine.OnDelivery(input.text.c_str());
                return;
            case Input::Failed:
                engine.OnFailedDelivery();
                return;
            case Input::Tick:
                engine.OnReplyTimer();
                return;
            case Input::Cancel:
                engine.Cancel();
                return;
        }
    }

    std::FILE* m_file = nullptr;
};

TEST_P(EngineTest, TakesTheInputAsItsStateSays) {
    const Row& row = GetParam();
    CRecordingSink sink;
    // Set before any input, so a Finish reached during before also sees it.
    sink.finishResult = row.finishResult;
    std::unique_ptr<CDownloadEngine> engine = Engine(sink, row.file);
    for (const Input& input : row.before) {
        Give(*engine, input);
    }
    // Cleared here so outputs is compared against only what the last input caused.
    sink.log.clear();
    Give(*engine, row.input);
    EXPECT_EQ(sink.log, row.outputs);
    EXPECT_EQ(engine->GetState(), row.state);
    EXPECT_EQ(sink.endCode, row.end);
}

// Rows are named State_Input, and a row that leaves end at 1 expects no End call. A timeout takes
// three ticks in every waiting state except WAIT_START, whose first tick ends the download.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineTest,
    ::testing::Values(
        // Start.
        Row{"Start", {}, kStart, {"timer 30000", "write AT$Z\r"}, State::WAIT_PROMPT},
        // Wait prompt.
        Row{"WaitPrompt_Prompt",
            kWaitPrompt,
            D("\r\nloader\r\n>>"),
            {"write $Load\r"},
            State::WAIT_START},
        Row{"WaitPrompt_HalfPrompt", kWaitPrompt, D("\r\n>"), {}, State::WAIT_PROMPT},
        Row{"WaitPrompt_SecondHalf",
            And(kWaitPrompt, {D("\r\n>")}),
            D(">"),
            {"write $Load\r"},
            State::WAIT_START},
        Row{"WaitPrompt_NoPrompt", kWaitPrompt, D("a>b>"), {}, State::WAIT_PROMPT},
        Row{"WaitPrompt_RequestTooEarly", kWaitPrompt, D("C"), {}, State::WAIT_PROMPT},
        // Only the delivery's first byte is looked at: its prompt ends the handling.
        Row{"WaitPrompt_Can", kWaitPrompt, D(kCan), kAdapterCancelled, State::ENDED, -2},
        Row{"WaitPrompt_FailedDelivery", kWaitPrompt, kFailed, {"write \r"}, State::WAIT_PROMPT},
        Row{"WaitPrompt_Tick", kWaitPrompt, kTick, {}, State::WAIT_PROMPT},
        Row{"WaitPrompt_ThirdTick", And(kWaitPrompt, {kTick, kTick}), kTick, kTimedOut,
            State::ENDED, -3},
        Row{"WaitPrompt_Cancel",
            kWaitPrompt,
            kCancel,
            {"finish probe", "end -7"},
            State::ENDED,
            -7},
        Row{"WaitPrompt_CancelCheckFails",
            kWaitPrompt,
            kCancel,
            {"finish probe", "tell 57345", "end -7"},
            State::ENDED,
            -7,
            File::Whole,
            2000},
        // Wait start.
        Row{"WaitStart_Crc",
            kWaitStart,
            D("C"),
            {"started", "block 1/133", "sent 128/200", "timer 20000"},
            State::SENDING},
        Row{"WaitStart_Checksum",
            kWaitStart,
            D(kNak),
            {"started", "block 1/132", "sent 128/200", "timer 20000"},
            State::SENDING},
        Row{"WaitStart_OtherBytes", kWaitStart, D("\r\n" + kAck), {}, State::WAIT_START},
        Row{"WaitStart_Can", kWaitStart, D(kCan), kAdapterCancelled, State::ENDED, -2},
        Row{"WaitStart_FailedDelivery", kWaitStart, kFailed, {}, State::WAIT_START},
        Row{"WaitStart_FirstTick", kWaitStart, kTick, kTimedOut, State::ENDED, -3},
        Row{"WaitStart_Cancel",
            kWaitStart,
            kCancel,
            {"block 1/132 abort", "cancel closed"},
            State::ABORTING},
        Row{"WaitStart_EmptyFile",
            kWaitStart,
            D("C"),
            {"started", "cancel closed", "EOT", "file sent", "timer 20000", "timer 20000"},
            State::ENDING,
            1,
            File::Empty},
        // Sending.
        Row{"Sending_Ack",
            kSending,
            D(kAck),
            {"block 2/133", "sent 200/200", "timer 20000"},
            State::SENDING},
        Row{"Sending_Nak", kSending, D(kNak), {"block 1/133", "timer 20000"}, State::SENDING},
        Row{"Sending_AckAtTheEnd",
            kLastBlockOut,
            D(kAck),
            {"cancel closed", "EOT", "file sent", "timer 20000", "timer 20000"},
            State::ENDING},
        Row{"Sending_OtherBytes", kSending, D("x"), {}, State::SENDING},
        Row{"Sending_FailedDelivery", kSending, kFailed, {}, State::SENDING},
        Row{"Sending_Tick", kSending, kTick, {"block 1/133"}, State::SENDING},
        Row{"Sending_ThirdTick", And(kSending, {kTick, kTick}), kTick, kTimedOut, State::ENDED, -3},
        Row{"Sending_Cancel",
            kSending,
            kCancel,
            {"block 1/133 abort", "cancel closed"},
            State::ABORTING},
        Row{"Sending_Can", kSending, D(kCan), kAdapterCancelled, State::ENDED, -2},
        Row{"Sending_CanCheckFails",
            kSending,
            D(kCan),
            {"EOT", "finish probe", "tell 57345", "tell 2", "end -2"},
            State::ENDED,
            -2,
            File::Whole,
            2000},
        // The file gives fewer bytes than it had when opened: the block that cannot be read is
        // replaced by the abort block with its number.
        Row{"Sending_FileCutShort",
            kSending,
            D(kAck),
            {"block 2/133 abort", "cancel closed", "timer 20000"},
            State::ABORTING,
            1,
            File::CutShort},
        Row{"WaitStart_ReadError",
            kWaitStart,
            D("C"),
            {"started", "block 1/133 abort", "cancel closed", "timer 20000"},
            State::ABORTING,
            1,
            File::Directory},
        // Ending.
        Row{"Ending_Ack", kEnding, D(kAck), {"complete 200"}, State::WAIT_FINAL_PROMPT},
        Row{"Ending_AckAndPrompt",
            kEnding,
            D(kAck + "\r\n>>"),
            {"complete 200", "finish probe", "end 0"},
            State::ENDED,
            0},
        Row{"Ending_Nak", kEnding, D(kNak), {"complete 200", "EOT", "timer 20000"}, State::ENDING},
        Row{"Ending_OtherByte", kEnding, D("x"), {"complete 200"}, State::ENDING},
        Row{"Ending_Tick", kEnding, kTick, {"block 2/133"}, State::ENDING},
        Row{"Ending_ThirdTick", And(kEnding, {kTick, kTick}), kTick, kTimedOut, State::ENDED, -3},
        Row{"Ending_Cancel", kEnding, kCancel, {}, State::ENDING},
        Row{"Ending_Can", kEnding, D(kCan), kAdapterCancelled, State::ENDED, -2},
        // Aborting.
        Row{"Aborting_Ack", kAborting, D(kAck), {"EOT", "timer 20000"}, State::WAIT_FINAL_PROMPT},
        Row{"Aborting_Nak",
            kAborting,
            D(kNak),
            {"block 1/133 abort", "timer 20000"},
            State::ABORTING},
        Row{"Aborting_Cancel", kAborting, kCancel, {}, State::ABORTING},
        Row{"Aborting_Tick", kAborting, kTick, {"block 1/133 abort"}, State::ABORTING},
        Row{"Aborting_ThirdTick", And(kAborting, {kTick, kTick}), kTick, kTimedOut, State::ENDED,
            -3},
        Row{"Aborting_Can", kAborting, D(kCan), kAdapterCancelled, State::ENDED, -2},
        Row{"Aborting_AfterReadErrorTimesOut",
            And(kSending, {D(kAck), kTick, kTick}),
            kTick,
            {"EOT", "finish", "tell 10", "tell 1", "end -3"},
            State::ENDED,
            -3,
            File::CutShort},
        Row{"Aborting_AfterReadErrorCan",
            And(kSending, {D(kAck)}),
            D(kCan),
            {"EOT", "finish probe", "tell 10", "tell 2", "end -2"},
            State::ENDED,
            -2,
            File::CutShort},
        // Wait final prompt.
        Row{"WaitFinal_Prompt",
            kWaitFinal,
            D("\r\n>>"),
            {"finish probe", "end 0"},
            State::ENDED,
            0},
        Row{"WaitFinal_SplitPrompt",
            And(kWaitFinal, {D("\r\n>")}),
            D(">"),
            {"finish probe", "end 0"},
            State::ENDED,
            0},
        Row{"WaitFinal_PromptCheckFails",
            kWaitFinal,
            D(">>"),
            {"finish probe", "tell 57345", "end -7"},
            State::ENDED,
            -7,
            File::Whole,
            2000},
        Row{"WaitFinal_PromptAfterCancel",
            kWaitFinalCancelled,
            D(">>"),
            {"finish probe", "end -7"},
            State::ENDED,
            -7},
        Row{"WaitFinal_PromptAfterReadError",
            And(kSending, {D(kAck), D(kAck)}),
            D(">>"),
            {"finish probe", "tell 10", "end -7"},
            State::ENDED,
            -7,
            File::CutShort},
        Row{"WaitFinal_NoPrompt", kWaitFinal, D("x"), {}, State::WAIT_FINAL_PROMPT},
        Row{"WaitFinal_FailedDelivery",
            kWaitFinal,
            kFailed,
            {"write \r"},
            State::WAIT_FINAL_PROMPT},
        Row{"WaitFinal_Tick", kWaitFinal, kTick, {"block 2/133"}, State::WAIT_FINAL_PROMPT},
        Row{"WaitFinal_ThirdTick", And(kWaitFinal, {kTick, kTick}), kTick, kTimedOut, State::ENDED,
            -3},
        Row{"WaitFinal_Cancel", kWaitFinal, kCancel, {}, State::WAIT_FINAL_PROMPT},
        Row{"WaitFinal_Can", kWaitFinal, D(kCan), kAdapterCancelled, State::ENDED, -2},
        // After the end nothing is taken.
        Row{"Ended_Delivery", And(kWaitFinal, {D(">>")}), D(kCan + ">>"), {}, State::ENDED, 0},
        Row{"Ended_Tick", And(kWaitFinal, {D(">>")}), kTick, {}, State::ENDED, 0},
        Row{"Ended_Cancel", And(kWaitFinal, {D(">>")}), kCancel, {}, State::ENDED, 0},
        Row{"Ended_FailedDelivery", And(kWaitFinal, {D(">>")}), kFailed, {}, State::ENDED, 0}),
    [](const ::testing::TestParamInfo<Row>& info) { return std::string(info.param.name); });

// A whole download, block by block: numbers wrap after 255, a short last block is padded, and
// the data is the file's.
TEST(EngineRunTest, SendsTheFileInNumberedBlocksAndWrapsAfter255) {
    std::FILE* file = std::tmpfile();
    // 300 full blocks plus one byte make 301 blocks, the last holding one file byte and 127 pad
    // bytes.
    std::string bytes(300 * 128 + 1, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // Byte i holds the low eight bits of i*7, e.g. byte 37 holds 259 mod 256 = 3.
        bytes[i] = static_cast<char>(i * 7);
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
    // Records only CRC-sized writes, their number byte and 128 data bytes; EOT and all other
    // writes are ignored.
    struct Sink : CRecordingSink {
        std::string data;
        void Write(const void* bytes, std::uint32_t count) override {
            auto* block = static_cast<const unsigned char*>(bytes);
            if (count == xmodem::kCrcBlockSize) {
                numbers.push_back(block[1]);
                data.append(reinterpret_cast<const char*>(block) + 3, xmodem::kDataSize);
            }
        }
        std::vector<int> numbers;
    } sink;
    // The length matches the stream exactly: 38401 bytes.
    CDownloadEngine engine(sink, file, static_cast<std::uint32_t>(bytes.size()));
    engine.Start();
    // ">>" is taken as the loader prompt and "C" picks CRC mode, as in the table's WaitPrompt and
    // WaitStart rows.
    engine.OnDelivery(">>");
    engine.OnDelivery("C");
    // Each ACK sends the next block. The ACK of block 301 sends EOT and moves the engine to
    // ENDING, which ends the loop.
    while (engine.GetState() == State::SENDING) {
        engine.OnDelivery(kAck.c_str());
    }
    EXPECT_EQ(engine.GetState(), State::ENDING);
    ASSERT_EQ(sink.numbers.size(), 301u);
    // Index 254 is block 255. Index 255 is block 256, whose one-byte number wraps to 0, and index
    // 300 is block 301, numbered 45.
    EXPECT_EQ(sink.numbers[254], 255);
    EXPECT_EQ(sink.numbers[255], 0);
    EXPECT_EQ(sink.numbers[300], 301 % 256);
    EXPECT_EQ(sink.data.substr(0, bytes.size()), bytes);
    // The byte just past the file is the first pad byte of the short last block.
    EXPECT_EQ(sink.data[bytes.size()], static_cast<char>(xmodem::PAD));
    // BytesSent counts file bytes (38401), not the 301 * 128 = 38528 bytes of block data.
    EXPECT_EQ(engine.BytesSent(), bytes.size());
    std::fclose(file);
}

}  // namespace
