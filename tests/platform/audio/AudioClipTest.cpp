// Clips from WAV files: every sample format we read, and damaged files refused safely.
#include <gtest/gtest.h>

#include <cstring>

#include "AudioTestSignals.h"
#include "platform/audio/AudioClip.h"

using namespace rw;

namespace {

// Builds a WAV file by hand, so each field can be set (and broken) on purpose.
struct WavBuilder {
    // The defaults describe a well-formed file, mono 16-bit PCM at 8000 Hz, so a test sets only
    // the fields it is about. Format 1 is integer PCM and 3 is floating point.
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 8000;
    uint16_t bits = 16;
    // A negative value means that the right number is computed. Zero or more is written as it
    // stands, even when it contradicts the other fields.
    int blockAlignOverride = -1;
    std::vector<uint8_t> data;
    // Works like blockAlignOverride, for the size in the header of the data chunk. The bytes that
    // follow are still just those in `data`.
    int dataSizeOverride = -1;
    bool withFmt = true, withData = true;
    std::vector<uint8_t> extraChunk;  // placed before "fmt "

    // WAV numbers are little-endian, so the low byte goes first: 0x4000 is written as 00 40.
    static void u16(std::vector<uint8_t>& o, uint16_t v) {
        o.push_back(static_cast<uint8_t>(v));
        o.push_back(static_cast<uint8_t>(v >> 8));
    }
    static void u32(std::vector<uint8_t>& o, uint32_t v) {
        for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
    // Writes exactly four characters and no terminator, so a shorter name must be padded, as in
    // "fmt " with its space.
    static void tag(std::vector<uint8_t>& o, const char* t) {
        for (int i = 0; i < 4; ++i) o.push_back(static_cast<uint8_t>(t[i]));
    }

    // The body is built first because the RIFF header carries its size, which counts everything
    // after that field, "WAVE" included.
    std::vector<uint8_t> bytes() const {
        std::vector<uint8_t> body;
        tag(body, "WAVE");
        body.insert(body.end(), extraChunk.begin(), extraChunk.end());
        if (withFmt) {
            tag(body, "fmt ");
            // The size of the fields that follow: 2 + 2 + 4 + 4 + 2 + 2 = 16 bytes.
            u32(body, 16);
            u16(body, format);
            u16(body, channels);
            u32(body, rate);
            // Bytes per second: 8000 × 1 × 16 / 8 = 16000 with the defaults.
            u32(body, rate * channels * bits / 8);
            // Bytes per frame over all channels, 2 for the mono 16-bit default.
            u16(body,
                static_cast<uint16_t>(blockAlignOverride >= 0 ? blockAlignOverride : channels * bits / 8));
            u16(body, bits);
        }
        if (withData) {
            tag(body, "data");
            // The claimed size may differ from what is written. The data chunk comes last and gets
            // no padding byte, even when its length is odd.
            u32(body, dataSizeOverride >= 0 ? static_cast<uint32_t>(dataSizeOverride)
                                            : static_cast<uint32_t>(data.size()));
            body.insert(body.end(), data.begin(), data.end());
        }
        std::vector<uint8_t> out;
        tag(out, "RIFF");
        u32(out, static_cast<uint32_t>(body.size()));
        out.insert(out.end(), body.begin(), body.end());
        return out;
    }
};

TEST(AudioClip, DecodesEveryPcmAndFloatSampleFormat) {
    // Three samples, 0.5, −0.25 and full negative, written in each format.
    struct Case {
        const char* name;
        uint16_t format, bits;
        std::vector<uint8_t> data;
    };
    // Copies the bytes of each float in the machine's own order, which matches the file format on
    // a little-endian machine.
    auto f32 = [](std::initializer_list<float> v) {
        std::vector<uint8_t> o;
        for (float f : v) {
            uint8_t b[4];
            std::memcpy(b, &f, 4);
            for (uint8_t x : b) o.push_back(x);
        }
        return o;
    };
    auto f64 = [](std::initializer_list<double> v) {
        std::vector<uint8_t> o;
        for (double d : v) {
            uint8_t b[8];
            std::memcpy(b, &d, 8);
            for (uint8_t x : b) o.push_back(x);
        }
        return o;
    };
    // 8-bit samples are unsigned around 128, so 192 is (192 − 128) / 128 = 0.5, 96 is −0.25 and 0
    // is −1. The wider ones are signed: 0x4000 is 16384 / 32768 = 0.5, 0xE000 is −0.25 and 0x8000
    // is −1. The 24-bit and 32-bit rows hold the same values in their top bytes.
    const Case cases[] = {
        {"8-bit", 1, 8, {192, 96, 0}},
        {"16-bit", 1, 16, {0x00, 0x40, 0x00, 0xE0, 0x00, 0x80}},
        {"24-bit", 1, 24, {0x00, 0x00, 0x40, 0x00, 0x00, 0xE0, 0x00, 0x00, 0x80}},
        {"32-bit", 1, 32, {0, 0, 0x00, 0x40, 0, 0, 0x00, 0xE0, 0, 0, 0x00, 0x80}},
        {"float", 3, 32, f32({0.5f, -0.25f, -1.0f})},
        {"double", 3, 64, f64({0.5, -0.25, -1.0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavBuilder w;
        w.format = c.format;
        w.bits = c.bits;
        w.data = c.data;
        std::string error;
        auto clip = AudioClip::decodeWav("t", w.bytes(), error);
        ASSERT_NE(clip, nullptr) << error;
        // The rows hold from 3 to 24 bytes, so three frames come out only if the sample size is
        // taken from the header.
        EXPECT_EQ(clip->frames(), 3u);
        EXPECT_EQ(clip->sampleRate(), 8000);
        // The clip stores 16-bit samples, so the tolerance leaves room for rounding and for how
        // full scale is mapped.
        EXPECT_NEAR(clip->sample(0), 0.5f, 1e-3);
        EXPECT_NEAR(clip->sample(1), -0.25f, 1e-3);
        EXPECT_NEAR(clip->sample(2), -1.0f, 1e-3);
    }
}

TEST(AudioClip, StereoFilesKeepTheirChannelsAndUnknownChunksAreSkipped) {
    WavBuilder w;
    w.channels = 2;
    w.data = {0x00, 0x40, 0x00, 0xC0, 0x00, 0x20, 0x00, 0xE0};          // L 0.5, R −0.5, L 0.25, R −0.25
    // The size says 3, but chunks are padded to an even length, so the reader must step over 4
    // bytes. Stepping over 3 would put it on the zero byte, and it would miss "fmt ".
    w.extraChunk = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};  // odd size, padded
    std::string error;
    auto clip = AudioClip::decodeWav("st", w.bytes(), error);
    ASSERT_NE(clip, nullptr) << error;
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_EQ(clip->frames(), 2u);
    // The arguments are frame and channel, so this is the right channel of the first frame.
    EXPECT_NEAR(clip->sample(0, 1), -0.5f, 1e-3);
    EXPECT_NEAR(clip->sample(1, 0), 0.25f, 1e-3);
}

TEST(AudioClip, DamagedOrUnsupportedFilesAreRefusedWithAReason) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing. Each one spoils
        // a single property of an otherwise valid file.
        void (*damage)(WavBuilder&);
        const char* says;
    };
    // The block align of 7 contradicts mono 16-bit, which needs 2. The last row puts a format
    // chunk claiming 0x7FFFFFFF bytes before the real one, so the size must be checked against the
    // file before it is used.
    const Case cases[] = {
        {"no format chunk", [](WavBuilder& w) { w.withFmt = false; }, "no format chunk"},
        {"no data chunk", [](WavBuilder& w) { w.withData = false; }, "no data chunk"},
        {"compressed", [](WavBuilder& w) { w.format = 2; }, "unsupported WAV encoding"},
        {"six channels", [](WavBuilder& w) { w.channels = 6; }, "channels"},
        {"zero rate", [](WavBuilder& w) { w.rate = 0; }, "sample rate"},
        {"12-bit", [](WavBuilder& w) { w.bits = 12; }, "sample size"},
        {"block align lies", [](WavBuilder& w) { w.blockAlignOverride = 7; }, "sample size"},
        {"chunk size past the end",
         [](WavBuilder& w) { w.extraChunk = {'f', 'm', 't', ' ', 0xFF, 0xFF, 0xFF, 0x7F}; }, "past the end"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WavBuilder w;
        // Two whole 16-bit frames, so the data itself gives no reason to refuse the file.
        w.data = {0, 0, 0, 0};
        c.damage(w);
        std::string error;
        EXPECT_EQ(AudioClip::decodeWav("bad", w.bytes(), error), nullptr);
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
    }
    std::string error;
    // It starts with the Ogg signature but holds nothing usable after it, so both decoders have to
    // refuse it.
    const uint8_t notWav[] = {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(AudioClip::decodeWav("x", notWav, error), nullptr);
    EXPECT_EQ(AudioClip::decodeOgg("x", notWav, error), nullptr);
    EXPECT_FALSE(error.empty());
}

TEST(AudioClip, ATruncatedDataChunkKeepsTheWholeFramesThatArePresent) {
    WavBuilder w;
    w.data = {0x00, 0x40, 0x00, 0x20, 0x00};  // two and a half 16-bit samples
    w.dataSizeOverride = 1000;                // the header claims far more
    std::string error;
    auto clip = AudioClip::decodeWav("cut", w.bytes(), error);
    ASSERT_NE(clip, nullptr) << error;
    // The five bytes present hold two whole frames, and the odd byte is dropped. A data chunk that
    // claims too much is cut short, while a format chunk that does so is refused.
    EXPECT_EQ(clip->frames(), 2u);
}

TEST(AudioClip, WavEncodingRoundTripsAndFloatInputIsClampedToFullScale) {
    // Six values in two channels make three frames. The two out of range sit at indexes 3 and 4,
    // in different channels.
    const float in[] = {0.0f, 0.5f, -0.5f, 1.7f, -3.0f, 0.25f};
    auto clip = AudioClip::fromFloat("loud", 32000, 2, in);
    EXPECT_EQ(clip->frames(), 3u);
    EXPECT_EQ(clip->samples()[3], 32767);
    // Full scale is 32767 on both sides, so a clamped negative sample is not −32768.
    EXPECT_EQ(clip->samples()[4], -32767);
    std::string error;
    auto back = AudioClip::decodeWav("loud", clip->encodeWav(), error);
    ASSERT_NE(back, nullptr) << error;
    EXPECT_EQ(back->channels(), 2);
    EXPECT_EQ(back->sampleRate(), 32000);
    // Compared exactly: the samples are already 16-bit, so encoding and decoding must not change
    // them.
    EXPECT_EQ(back->samples(), clip->samples());
}

TEST(AudioClip, AGeneratedClipKnowsItsLengthBeforeMakingItsSamples) {
    int calls = 0;
    // The length comes from the numbers given here, 250 frames at 1000 Hz = 0.25 s, so it is known
    // without calling the generator.
    AudioClip clip("made", 1000, 1, 250, [&calls] {
        ++calls;
        return std::vector<int16_t>(100, 7);  // too short: padded to the stated length
    });
    EXPECT_DOUBLE_EQ(clip.length(), 0.25);
    EXPECT_FALSE(clip.samplesReady());
    EXPECT_EQ(calls, 0);
    // Asking for the samples is what runs the generator. Its 100 values are followed by 150 zeros,
    // so index 99 is the last generated one and 100 the first of the padding.
    EXPECT_EQ(clip.samples().size(), 250u);
    EXPECT_EQ(clip.samples()[99], 7);
    EXPECT_EQ(clip.samples()[100], 0);
    EXPECT_TRUE(clip.samplesReady());
    EXPECT_EQ(calls, 1) << "generated once";
}

}  // namespace

TEST(AudioClip, ReleasedSamplesAreMadeAgainTheSameAndAWarmUpLeavesThemReleased) {
    int calls = 0;
    // 40 frames in two channels need 80 samples, so nothing is padded here.
    AudioClip clip("made", 1000, 2, 40, [&calls] {
        ++calls;
        std::vector<int16_t> s(80);
        for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(i * 3);
        return s;
    });
    clip.prepare();
    EXPECT_EQ(calls, 1);
    // A copy, not a reference, so that it can be compared after the clip has let go of its own
    // samples.
    std::vector<int16_t> first = clip.samples();
    clip.releaseSamples();
    EXPECT_FALSE(clip.samplesReady());
    clip.prepare();  // a warm-up after the release: nothing is made
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(clip.samplesReady());
    // Only a real request for the samples runs the generator again after a release; prepare() no
    // longer does.
    EXPECT_EQ(clip.samples(), first) << "made again, the same";
    EXPECT_EQ(calls, 2);
    // A clip of ready samples has nothing to make them from: releasing keeps them.
    AudioClip ready("ready", 1000, 1, std::vector<int16_t>{1, 2, 3});
    ready.releaseSamples();
    EXPECT_TRUE(ready.samplesReady());
    EXPECT_EQ(ready.samples(), (std::vector<int16_t>{1, 2, 3}));
}
