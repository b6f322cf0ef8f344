#include <gtest/gtest.h>

#include "platform/audio.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "tests/platform/audio_fixtures.h"

using namespace audio_fixtures;

namespace {

std::string Status() {
    std::string reply;
    platform::MciSendString("status midi mode", &reply, 32);
    return reply;
}

std::string OpenCommand(const std::filesystem::path& file) {
    return "open \"" + file.string() + "\" type sequencer alias midi";
}

int NotifyCount() {
    int n = 0;
    platform::Message m{};
    while (platform::PeekMsg(&m)) {
        if (m.message == platform::MM_MCINOTIFY && m.wParam == platform::MCI_NOTIFY_SUCCESSFUL) ++n;
    }
    return n;
}

class Sequencer : public ::testing::Test {
protected:
    void SetUp() override {
        platform::InitSystem(true);
        platform::ClearMessages();
        platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
        ASSERT_TRUE(platform::OpenAudio());
        dir_ = FreshDir("mci");
        midi_ = dir_ / "tiny.mid";
        WriteFile(midi_, MakeMidi());
    }
    void TearDown() override {
        platform::MciSendString("close midi", nullptr, 0);
        platform::CloseAudio();
        platform::SetAudioOutput(platform::AudioOutput::kDefault);
        platform::SetSoundFontCandidates({});
        platform::ClearMessages();
        std::filesystem::remove_all(dir_);
    }
    // Renders in 1024-frame blocks until the sequencer stops playing; the frames rendered and
    // the loudest sample. Stops after 10 s of audio.
    int RenderUntilStopped(int* peak) {
        std::vector<std::int16_t> block(2048);
        int frames = 0;
        *peak = 0;
        while (Status() == "playing" && frames < 441000) {
            platform::RenderAudio(block.data(), 1024);
            frames += 1024;
            *peak = std::max(*peak, Peak(block.data(), block.size()));
        }
        return frames;
    }
    std::filesystem::path dir_;
    std::filesystem::path midi_;
};

}  // namespace

// A half-second piece plays through the mixer to its end, the window is notified once, and a
// rewind plays it again with exactly the same length (MIDI time follows the rendered samples).
TEST_F(Sequencer, PlaysToTheEndNotifiesAndPlaysAgainAfterARewind) {
    ASSERT_EQ(platform::MciSendString(OpenCommand(midi_), nullptr, 0), 0);
    EXPECT_EQ(Status(), "stopped");
    ASSERT_EQ(platform::MciSendString("seek midi to start", nullptr, 0), 0);
    ASSERT_EQ(platform::MciSendString("play midi notify", nullptr, 0), 0);
    EXPECT_EQ(Status(), "playing");
    int peak = 0;
    int first = RenderUntilStopped(&peak);
    EXPECT_GE(first, 22050 - 1024);
    EXPECT_LE(first, 22050 + 4096);
    EXPECT_GT(peak, 1000);
    EXPECT_EQ(Status(), "stopped");
    EXPECT_EQ(NotifyCount(), 1);
    EXPECT_EQ(NotifyCount(), 0);

    ASSERT_EQ(platform::MciSendString("seek midi to start", nullptr, 0), 0);
    ASSERT_EQ(platform::MciSendString("play midi notify", nullptr, 0), 0);
    int second = RenderUntilStopped(&peak);
    EXPECT_EQ(second, first);
    EXPECT_GT(peak, 1000);
    EXPECT_EQ(NotifyCount(), 1);

    // Played again from its end, without a rewind, it is done at once.
    ASSERT_EQ(platform::MciSendString("play midi notify", nullptr, 0), 0);
    EXPECT_EQ(Status(), "stopped");
    EXPECT_EQ(NotifyCount(), 1);
}

// An end the main thread has not yet posted is dropped by a stop, a rewind or a new play.
TEST_F(Sequencer, StopRewindOrNewPlayCancelsThePendingNotify) {
    const char* cancellers[] = {"stop midi", "seek midi to start", "play midi"};
    ASSERT_EQ(platform::MciSendString(OpenCommand(midi_), nullptr, 0), 0);
    for (const char* cancel : cancellers) {
        platform::MciSendString("seek midi to start", nullptr, 0);
        platform::MciSendString("play midi notify", nullptr, 0);
        int peak = 0;
        RenderUntilStopped(&peak);
        platform::MciSendString(cancel, nullptr, 0);
        EXPECT_EQ(NotifyCount(), 0) << cancel;
    }
    // Stopped mid-piece: silence at once and no notify later.
    platform::MciSendString("seek midi to start", nullptr, 0);
    platform::MciSendString("play midi notify", nullptr, 0);
    std::vector<std::int16_t> block(2048);
    platform::RenderAudio(block.data(), 1024);
    platform::MciSendString("stop midi", nullptr, 0);
    EXPECT_EQ(Status(), "stopped");
    for (int i = 0; i < 40; ++i) platform::RenderAudio(block.data(), 1024);
    EXPECT_EQ(Peak(block.data(), block.size()), 0);
    EXPECT_EQ(NotifyCount(), 0);
    EXPECT_EQ(platform::MciSendString("close midi", nullptr, 0), 0);
    EXPECT_EQ(platform::MciSendString("status midi mode", nullptr, 0), platform::MCIERR_INVALID_DEVICE_NAME);
}

// The file is what lies between the first and the last quote: quotes and " type " inside a
// folder name neither break the command nor change the alias.
TEST_F(Sequencer, QuotesInTheFolderNameStayInTheFileName) {
    auto odd = dir_ / "a \"b\" type sequencer alias x";
    WriteFile(odd / "tiny.mid", MakeMidi());
    ASSERT_EQ(platform::MciSendString(OpenCommand(odd / "tiny.mid"), nullptr, 0), 0);
    EXPECT_EQ(Status(), "stopped");
    EXPECT_EQ(platform::MciSendString("status x mode", nullptr, 0), platform::MCIERR_INVALID_DEVICE_NAME);
}

TEST_F(Sequencer, FailuresAreResultsNeverSound) {
    using namespace platform;
    std::vector<unsigned char> notMidi = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    WriteFile(dir_ / "bad.mid", notMidi);
    struct Case {
        std::string command;
        int result;
    };
    const Case cases[] = {
        {OpenCommand(dir_ / "missing.mid"), MCIERR_FILE_NOT_FOUND},
        {OpenCommand(dir_ / "bad.mid"), MCIERR_FILE_NOT_FOUND},
        {"open " + dir_.string() + "/tiny.mid type sequencer alias midi", MCIERR_UNRECOGNIZED_COMMAND},
        {"open \"" + midi_.string() + "\" type waveaudio alias midi", MCIERR_UNRECOGNIZED_COMMAND},
        {"seek midi to start", MCIERR_INVALID_DEVICE_NAME},
        {"play midi notify", MCIERR_INVALID_DEVICE_NAME},
        {"status midi mode", MCIERR_INVALID_DEVICE_NAME},
        {"stop midi", MCIERR_INVALID_DEVICE_NAME},
        {"close midi", MCIERR_INVALID_DEVICE_NAME},
        {"", MCIERR_UNRECOGNIZED_COMMAND},
        {OpenCommand(midi_), 0},
        {OpenCommand(midi_), MCIERR_DUPLICATE_ALIAS},
        {"pause midi", MCIERR_UNRECOGNIZED_COMMAND},
        {"status midi position", MCIERR_UNRECOGNIZED_COMMAND},
        {"close midi", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(MciSendString(c.command, nullptr, 0), c.result) << c.command;

    // The reply is cut to the buffer's length less one.
    ASSERT_EQ(MciSendString(OpenCommand(midi_), nullptr, 0), 0);
    std::string reply;
    MciSendString("status midi mode", &reply, 4);
    EXPECT_EQ(reply, "sto");
    MciSendString("close midi", nullptr, 0);

    // No soundfont, or no sound output: no sequencer.
    SetSoundFontCandidates({dir_ / "none.sf2"});
    CloseAudio();
    ASSERT_TRUE(OpenAudio());
    EXPECT_EQ(MciSendString(OpenCommand(midi_), nullptr, 0), MCIERR_CANNOT_LOAD_DRIVER);
    SetSoundFontCandidates({});
    CloseAudio();
    EXPECT_EQ(MciSendString(OpenCommand(midi_), nullptr, 0), MCIERR_CANNOT_LOAD_DRIVER);
}
