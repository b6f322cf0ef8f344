#include <gtest/gtest.h>

#include "engine/app.h"
#include "engine/music.h"
#include "engine/sound.h"
#include "platform/audio.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "tests/harness/harness.h"
#include "tests/platform/audio_fixtures.h"

using namespace audio_fixtures;
using Strings = std::vector<std::string>;

namespace {

class Music : public ::testing::Test {
protected:
    void SetUp() override {
        harness::SetUpHeadless(kProfileWin600);
        dir_ = FreshDir("music");
        platform::SetProgramDir(dir_);
        WriteFile(dir_ / "MIDI/TINY.MID", MakeMidi());
        platform::ClearMessages();
        platform::SetWindowProc(MainWindowProc);
        InitMidiState();
        platform::RecordMciCommands(true);
    }
    void TearDown() override {
        StopMidi();
        platform::RecordMciCommands(false);
        ReleaseSounds();
        platform::CloseAudio();
        platform::SetAudioOutput(platform::AudioOutput::kDefault);
        platform::SetProgramDir({});
        platform::ClearMessages();
        std::filesystem::remove_all(dir_);
    }
    std::string Open(const char* file) const {
        return "open \"" + platform::ResolvePath(dir_, file).string() + "\" type sequencer alias midi";
    }
    // Commands sent since the last call.
    Strings Sent() {
        const Strings& all = platform::RecordedMciCommands();
        Strings fresh(all.begin() + static_cast<long>(seen_), all.end());
        seen_ = all.size();
        return fresh;
    }
    // Renders 1024-frame blocks, handing every message to the window procedure after each,
    // until a notification has been handled or `maxFrames` have passed. The frames rendered
    // up to the notification (or -1), the loudest sample, and the status reply seen just
    // before the window procedure handled the notification.
    int RenderUntilNotified(int maxFrames, int* peak, std::string* statusAtNotify) {
        std::vector<std::int16_t> block(2048);
        *peak = 0;
        for (int frames = 0; frames < maxFrames;) {
            platform::RenderAudio(block.data(), 1024);
            frames += 1024;
            *peak = std::max(*peak, Peak(block.data(), block.size()));
            platform::Message m{};
            bool notified = false;
            while (platform::PeekMsg(&m)) {
                if (m.message == platform::MM_MCINOTIFY) {
                    notified = true;
                    platform::MciSendString("status midi mode", statusAtNotify, 32);
                }
                platform::DispatchMsg(m);
            }
            if (notified) return frames;
        }
        return -1;
    }
    std::filesystem::path dir_;
    std::size_t seen_ = 0;
};

}  // namespace

TEST_F(Music, CommandStringsForStartRestartAndStop) {
    PlayMidi("MIDI/TINY.MID", 1);
    EXPECT_EQ(Sent(), (Strings{Open("MIDI/TINY.MID"), "seek midi to start", "play midi notify"}));
    EXPECT_EQ(g_MidiPlaying, 1);
    EXPECT_EQ(g_MidiLoop, 1);

    OnMusicNotify();
    EXPECT_EQ(Sent(), (Strings{"seek midi to start", "play midi notify"}));

    // A new piece closes the old one first.
    PlayMidi("MIDI/OTHER.MID", 0);
    EXPECT_EQ(Sent(), (Strings{"stop midi", "close midi", Open("MIDI/OTHER.MID"), "seek midi to start",
                               "play midi notify"}));
    EXPECT_EQ(g_MidiLoop, 0);

    // Not looping: the end closes it.
    OnMusicNotify();
    EXPECT_EQ(Sent(), (Strings{"stop midi", "close midi"}));
    EXPECT_EQ(g_MidiPlaying, 0);

    StopMidi();
    EXPECT_TRUE(Sent().empty());
    PlayMidi("MIDI/TINY.MID", 1);
    Sent();
    StopMidi();
    EXPECT_EQ(Sent(), (Strings{"stop midi", "close midi"}));
    EXPECT_EQ(g_MidiPlaying, 0);
}

// The window procedure asks for the status only on a successful notify while a piece is open.
TEST_F(Music, NotifyRowActsOnlyOnSuccessWithAPieceOpen) {
    MainWindowProc(platform::MM_MCINOTIFY, platform::MCI_NOTIFY_SUCCESSFUL, 1);
    EXPECT_TRUE(Sent().empty());
    g_MidiPlaying = 1;
    MainWindowProc(platform::MM_MCINOTIFY, 2, 1);  // superseded
    MainWindowProc(platform::MM_MCINOTIFY, 4, 1);  // aborted
    EXPECT_TRUE(Sent().empty());
    // Nothing open on the sequencer: the status has no reply, so nothing restarts.
    MainWindowProc(platform::MM_MCINOTIFY, platform::MCI_NOTIFY_SUCCESSFUL, 1);
    EXPECT_EQ(Sent(), Strings{"status midi mode"});
}

// A real piece through fluidsynth and the mixer: it sounds, ends after its half second, the
// notify arrives, "status midi mode" answers "stopped", and the piece starts again, ending after
// exactly as many samples the second time.
TEST_F(Music, APiecePlaysToItsEndAndStartsAgain) {
    platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    ASSERT_EQ(InitDirectSound(), 1);
    PlayMidi("MIDI/TINY.MID", 1);
    Sent();
    int peak = 0;
    std::string status;
    int first = RenderUntilNotified(10 * 44100, &peak, &status);
    EXPECT_GE(first, 22050 - 1024);
    EXPECT_LE(first, 22050 + 2048);
    EXPECT_GT(peak, 1000);
    EXPECT_EQ(status, "stopped");
    EXPECT_EQ(Sent(), (Strings{"status midi mode", "status midi mode", "seek midi to start", "play midi notify"}));

    int second = RenderUntilNotified(10 * 44100, &peak, &status);
    EXPECT_EQ(second, first);
    EXPECT_GT(peak, 1000);
    EXPECT_EQ(g_MidiPlaying, 1);

    // Not looping: after its end the piece is closed and no further notify comes.
    PlayMidi("MIDI/TINY.MID", 0);
    EXPECT_GT(RenderUntilNotified(10 * 44100, &peak, &status), 0);
    EXPECT_EQ(g_MidiPlaying, 0);
    EXPECT_EQ(RenderUntilNotified(3 * 44100, &peak, &status), -1);
}

// A missing file: the open, seek and play fail silently, the piece counts as open, no notify
// ever comes, and stopping sends stop and close as usual.
TEST_F(Music, AMissingFileGivesSilence) {
    platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    ASSERT_EQ(InitDirectSound(), 1);
    PlayMidi("MIDI/NONE.MID", 1);
    EXPECT_EQ(g_MidiPlaying, 1);
    int peak = 0;
    std::string status;
    EXPECT_EQ(RenderUntilNotified(2 * 44100, &peak, &status), -1);
    EXPECT_EQ(peak, 0);
    Sent();
    StopMidi();
    EXPECT_EQ(Sent(), (Strings{"stop midi", "close midi"}));
    EXPECT_EQ(g_MidiPlaying, 0);
}

// A piece the synthesiser cannot play counts as a missing file: silence, no end notification, so
// the loop rule never restarts it, and at most one line on stderr however long the stage plays.
// A good piece played afterwards is heard as usual.
TEST_F(Music, AnUnplayablePieceIsSilentAndNeverRestarts) {
    std::vector<unsigned char> cut = MakeMidi();
    cut.resize(cut.size() - 6);  // the track's length now runs past the end of the file
    std::vector<unsigned char> headerOnly = MakeMidi();
    headerOnly.resize(14);
    std::vector<unsigned char> empty = MakeMidi(0);  // the note and the end on tick 0: nothing to play
    const std::pair<const char*, std::vector<unsigned char>> pieces[] = {
        {"MIDI/CUT.MID", cut}, {"MIDI/HEADER.MID", headerOnly}, {"MIDI/EMPTY.MID", empty}};
    platform::SetAudioOutput(platform::AudioOutput::kMixerOnly);
    ASSERT_EQ(InitDirectSound(), 1);
    for (const auto& [file, bytes] : pieces) {
        SCOPED_TRACE(file);
        WriteFile(dir_ / file, bytes);
        testing::internal::CaptureStderr();
        PlayMidi(file, 1);
        // A minute of play, every message handled as the main loop would.
        std::vector<std::int16_t> block(2048);
        int peak = 0;
        int notified = 0;
        for (int frames = 0; frames < 60 * 44100; frames += 1024) {
            platform::RenderAudio(block.data(), 1024);
            peak = std::max(peak, Peak(block.data(), block.size()));
            platform::Message m{};
            while (platform::PeekMsg(&m)) {
                notified += m.message == platform::MM_MCINOTIFY ? 1 : 0;
                platform::DispatchMsg(m);
            }
        }
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_LE(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_EQ(notified, 0);
        EXPECT_EQ(peak, 0);
        EXPECT_EQ(g_MidiPlaying, 1);
        Strings sent = Sent();
        EXPECT_EQ(std::count(sent.begin(), sent.end(), "play midi notify"), 1);
    }
    PlayMidi("MIDI/TINY.MID", 1);
    int peak = 0;
    std::string status;
    EXPECT_GT(RenderUntilNotified(10 * 44100, &peak, &status), 0);
    EXPECT_GT(peak, 1000);
}
