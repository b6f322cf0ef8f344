#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <future>
#include <mutex>
#include <thread>

#include "platform/audio.h"
#include "platform/mci.h"
#include "platform/messages.h"
#include "platform/system.h"
#include "platform/sequencer.h"
#include "tests/harness/cpu_time.h"
#include "tests/platform/audio_fixtures.h"
#include "tests/platform/midi_fixtures.h"

using namespace audio_fixtures;
using midi_fixtures::Bytes;

namespace {

std::string Status() {
    std::string reply;
    platform::MciSendString("status midi mode", &reply, 32);
    return reply;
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
    // Stopped mid-piece: the notes fade out within a block or two, and no notify comes later.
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

// ---------------------------------------------------------------------------------------------
// The hand-written piece through the mixer and the synthesiser: what the synthesiser holds is what
// the file says, from the very sample each event is due on.

namespace {

class MusicSynth : public Sequencer {
protected:
    void SetUp() override {
        Sequencer::SetUp();
        Play(midi_fixtures::HandWrittenPiece());
    }
    // Opens `piece` in place of the one open and plays it from its start.
    void Play(const Bytes& piece) {
        platform::MciSendString("close midi", nullptr, 0);
        WriteFile(dir_ / "hand.mid", piece);
        ASSERT_EQ(platform::MciSendString(OpenCommand(dir_ / "hand.mid"), nullptr, 0), 0);
        ASSERT_EQ(platform::MciSendString("seek midi to start", nullptr, 0), 0);
        ASSERT_EQ(platform::MciSendString("play midi", nullptr, 0), 0);
        rendered_ = 0;
    }
    // Renders on to `sample` samples since the play began.
    void RenderTo(int sample) {
        std::vector<std::int16_t> block(2 * 4096);
        while (rendered_ < sample) {
            int n = std::min(4096, sample - rendered_);
            platform::RenderAudio(block.data(), n);
            rendered_ += n;
        }
    }
    static int Probe(platform::SynthProbe what, int channel = 0, int number = 0) {
        return platform::ProbeMusicSynth(what, channel, number);
    }
    int rendered_ = 0;
};

}  // namespace

TEST_F(MusicSynth, ProgramChangesReachTheSynthesiser) {
    EXPECT_EQ(Probe(platform::SynthProbe::kProgram, 0), 0);
    RenderTo(64);
    EXPECT_EQ(Probe(platform::SynthProbe::kProgram, 0), 19);
    EXPECT_EQ(Probe(platform::SynthProbe::kProgram, 1), 48);
}

TEST_F(MusicSynth, ControllersReachTheSynthesiser) {
    RenderTo(64);
    EXPECT_EQ(Probe(platform::SynthProbe::kController, 0, 7), 90);
    EXPECT_EQ(Probe(platform::SynthProbe::kController, 0, 10), 32);
    EXPECT_EQ(Probe(platform::SynthProbe::kController, 1, 11), 80);
    EXPECT_EQ(Probe(platform::SynthProbe::kController, 1, 64), 127);
    RenderTo(29399);
    EXPECT_EQ(Probe(platform::SynthProbe::kController, 1, 64), 127);
    RenderTo(29464);
    EXPECT_EQ(Probe(platform::SynthProbe::kController, 1, 64), 0);
}

// The bends on tick 24 (sample 5513): channel 0 to 0x34 << 7 | 0x12, channel 1 to the middle and
// then to the top. Channel 0's is the first event of its tick, sent once the sample before it is
// rendered (a block of one sample sends one event).
TEST_F(MusicSynth, PitchBendsReachTheSynthesiserOnTheirSampleLeastSignificantByteFirst) {
    RenderTo(5512);
    EXPECT_EQ(Probe(platform::SynthProbe::kPitchBend, 0), 8192);
    EXPECT_EQ(Probe(platform::SynthProbe::kPitchBend, 1), 8192);
    RenderTo(5513);
    EXPECT_EQ(Probe(platform::SynthProbe::kPitchBend, 0), 0x34 << 7 | 0x12);
    RenderTo(5600);
    EXPECT_EQ(Probe(platform::SynthProbe::kPitchBend, 1), 16383);
}

// The general MIDI reset on tick 168 (sample 33,075) puts the channels back to their defaults: the
// programs and the volume the piece chose are undone.
TEST_F(MusicSynth, SystemExclusiveMessagesReachTheSynthesiser) {
    RenderTo(33074);
    EXPECT_EQ(Probe(platform::SynthProbe::kProgram, 0), 19);
    EXPECT_EQ(Probe(platform::SynthProbe::kProgram, 1), 48);
    EXPECT_EQ(Probe(platform::SynthProbe::kController, 0, 7), 90);
    RenderTo(33075);
    EXPECT_EQ(Probe(platform::SynthProbe::kProgram, 0), 0);
    EXPECT_EQ(Probe(platform::SynthProbe::kProgram, 1), 0);
    EXPECT_EQ(Probe(platform::SynthProbe::kController, 0, 7), 100);
}

// The piece ends with a program, a controller and a bend on channel 2, which its start never sets:
// the rewind before the next loop puts them back to their defaults, so nothing of the end carries
// into the loop.
TEST_F(MusicSynth, EachLoopStartsWithTheChannelsAtTheirDefaults) {
    struct Setting {
        platform::SynthProbe what;
        int number;
        int atTheEnd;
        int byDefault;
    } const settings[] = {
        {platform::SynthProbe::kProgram, 0, 5, 0},
        {platform::SynthProbe::kController, 1, 64, 0},
        {platform::SynthProbe::kPitchBend, 0, 4096, 8192},
    };
    RenderTo(36750 + 1024);
    ASSERT_EQ(Status(), "stopped");
    for (const Setting& s : settings) ASSERT_EQ(Probe(s.what, 2, s.number), s.atTheEnd);
    ASSERT_EQ(platform::MciSendString("seek midi to start", nullptr, 0), 0);
    ASSERT_EQ(platform::MciSendString("play midi notify", nullptr, 0), 0);
    rendered_ = 0;
    RenderTo(64);
    EXPECT_EQ(Probe(platform::SynthProbe::kProgram, 0), 19);  // the loop has begun
    for (const Setting& s : settings) EXPECT_EQ(Probe(s.what, 2, s.number), s.byDefault);
}

// The organ holds its notes until they are let go: after the last note-off and a moment for the
// release, nothing sounds. Played without the reset near the end, which would end the notes itself:
// note-offs and note-ons at velocity 0 (as most files end their notes) alone let them go.
TEST_F(MusicSynth, NoteOffsLetTheirNotesGo) {
    Play(midi_fixtures::HandWrittenPiece(false));
    RenderTo(11024);
    EXPECT_GE(Probe(platform::SynthProbe::kVoices), 2);
    RenderTo(36750 + 44100);
    EXPECT_EQ(Status(), "stopped");
    EXPECT_EQ(Probe(platform::SynthProbe::kVoices), 0);
}

// ---------------------------------------------------------------------------------------------
// Pieces a player must survive.

// A piece beyond what a piece may hold is refused as a damaged one is: one line on stderr, no piece
// open, silence; the next piece plays.
TEST_F(Sequencer, APieceBeyondTheLimitsIsRefusedWithOneLineAndSilence) {
    Bytes oversized = midi_fixtures::DenseChord(10);
    oversized.resize(platform::kMaxMidiBytes + 1);
    const std::pair<const char*, Bytes> pieces[] = {
        {"dense.mid", midi_fixtures::DenseChord(3500000)},
        {"tracks.mid", midi_fixtures::ManyTracks(60000, 1)},
        {"oversized.mid", oversized},
    };
    for (const auto& [name, bytes] : pieces) {
        SCOPED_TRACE(name);
        WriteFile(dir_ / name, bytes);
        testing::internal::CaptureStderr();
        EXPECT_EQ(platform::MciSendString(OpenCommand(dir_ / name), nullptr, 0), platform::MCIERR_INVALID_FILE);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_NE(err.find(name), std::string::npos) << err;
        EXPECT_EQ(platform::MciSendString("play midi notify", nullptr, 0), platform::MCIERR_INVALID_DEVICE_NAME);
        std::vector<std::int16_t> block(2048);
        platform::RenderAudio(block.data(), 1024);
        EXPECT_EQ(Peak(block.data(), block.size()), 0);
    }
    ASSERT_EQ(platform::MciSendString(OpenCommand(midi_), nullptr, 0), 0);
    platform::MciSendString("play midi", nullptr, 0);
    int peak = 0;
    RenderUntilStopped(&peak);
    EXPECT_GT(peak, 1000);
}

// A piece is read and checked without the mixer's lock, which its open takes only to swap it in:
// the device's thread renders on all the while a long piece is read (2 million events; it used to
// wait for the whole reading). Blocks must have run while it was read: two at least, as a lock held
// throughout lets through only the block already under way. The piece is read again until they
// have (the device's blocks come in real time, which a short open may fall between). Judged in
// processor time, which a busy machine does not stretch: no block waits for the lock while the
// reading thread does half the open's work.
TEST_F(Sequencer, TheMixerRendersOnWhileAPieceIsRead) {
    WriteFile(dir_ / "long.mid", midi_fixtures::DenseChord(platform::kMaxMidiEvents));
    // The device's own thread renders, as in the game: SDL's dummy driver, in real time.
    platform::CloseAudio();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::SetAudioOutput(platform::AudioOutput::kSdlDevice);
    ASSERT_TRUE(platform::OpenAudio());
    ASSERT_EQ(platform::MciSendString(OpenCommand(midi_), nullptr, 0), 0);  // the synthesiser is loaded
    ASSERT_EQ(platform::MciSendString("close midi", nullptr, 0), 0);
    platform::ResetCallbackCosts();
    // The deadlines only guard against a hang.
    const auto guard = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    double open = 0.0;  // the least processor time one open took
    int blocksDuring = 0;
    for (int reads = 0; reads < 20 && blocksDuring < 2; ++reads) {
        ASSERT_LT(std::chrono::steady_clock::now(), guard);
        const int blocks = platform::GetCallbackCosts().blocks;
        double before = harness::CpuSeconds();
        int result = platform::MciSendString(OpenCommand(dir_ / "long.mid"), nullptr, 0);
        double took = harness::CpuSeconds() - before;
        blocksDuring = platform::GetCallbackCosts().blocks - blocks;
        ASSERT_EQ(result, 0);
        ASSERT_EQ(platform::MciSendString("close midi", nullptr, 0), 0);
        open = reads == 0 ? took : std::min(open, took);
    }
    // A block that was waiting when the last open ended has counted once the count moves on.
    const int blocks = platform::GetCallbackCosts().blocks;
    while (platform::GetCallbackCosts().blocks == blocks) {
        ASSERT_LT(std::chrono::steady_clock::now(), guard) << "the device renders no more";
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    platform::CallbackCosts costs = platform::GetCallbackCosts();
    unsetenv("SDL_AUDIODRIVER");
    EXPECT_GE(blocksDuring, 2) << "no read of the piece let the device render on";
    EXPECT_LT(costs.mostWaitSeconds, open / 2)
        << "open " << open * 1000 << " ms, the longest wait " << costs.mostWaitSeconds * 1000 << " ms";
}
