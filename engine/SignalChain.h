#pragma once

#include "engine/Limiter.h"
#include "engine/Smoothing.h"
#include "engine/StereoSimd.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <vector>

// The parameter values of one block as read from the parameter tree. A parameter that does not
// exist keeps the value here; non-finite values are replaced inside the chain.
struct ChainParameters
{
    float bypassOn = 0.0f;
    float inputGain = 0.0f;
    float outputGain = 0.0f;
    float globalMix = 100.0f;
    float limiterButton = 0.0f;
    float channelMode = 0.0f;
    float zyrDriveDb = 18.0f;
    float zyrFreq = 1000.0f;
    float zyrAmount = 0.5f;
    float filterButton = 0.0f;
    float wetPolarity = 0.0f;
    float hpfHz = 0.0f;
    float lpfHz = 20001.0f;
    float msDelayForPhase = 0.0f;
};

// A biquad for the left and the right channel (lanes 0 and 1) sharing one coefficient object, so
// a redesign written into that object in place reaches both.
struct FilterPair
{
    juce::dsp::IIR::Coefficients<float>::Ptr coefficients;
    zyr::simd::Float4 s1 {}, s2 {};
};

// A two-channel TPT state-variable filter with the arithmetic of juce::dsp::StateVariableTPTFilter.
// Which output (high-pass or low-pass) a stage takes is chosen where it runs.
class StereoSvf
{
public:
    void prepare (double sampleRate);
    void reset() noexcept { s1 = s2 = zyr::simd::Float4 {}; }
    // Recomputes the coefficients and keeps the state.
    void setCutoffFrequency (float hz) noexcept;

    double sampleRate = 44100.0;
    float g = 0.0f, h = 0.0f, R2 = 0.0f;
    zyr::simd::Float4 s1 {}, s2 {};
};

// A two-channel delay line with linear interpolation that writes and reads exactly as
// juce::dsp::DelayLine does, every slot stored twice so a read never wraps.
class StereoDelayLine
{
public:
    void setMaximumDelayInSamples (int maxDelay);
    void reset() noexcept;
    void setDelay (float delayInSamples) noexcept { split (delayInSamples, totalSize, delayInt, delayFrac); }

    // Whole and fractional part of a delay held within the line.
    static void split (float delayInSamples, int totalSize, int& whole, float& fraction) noexcept
    {
        const float d = juce::jlimit (0.0f, (float) (totalSize - 1), delayInSamples);
        whole = (int) std::floor (d);
        fraction = d - (float) whole;
    }

    std::vector<zyr::simd::Float4> buffer;
    int totalSize = 4;
    int writePos = 0, readPos = 0;
    int delayInt = 0;
    float delayFrac = 0.0f;
};

struct BlockPeaks
{
    float input = 0.0f;  // largest finite |input x input gain|
    float output = 0.0f; // largest finite |output|
};

// The audio path from the raw input to the output: input gain, filters before or after the pedal,
// the pedal stage, the wet delay and polarity, the parallel sum, output gain, the limiter and the
// global mix. One or two channels. prepare on the host's thread, the rest on the audio thread.
class SignalChain
{
public:
    void prepare (double sampleRate, int blockSize, const ChainParameters& values);

    // Processes one block of at most the prepared size in place; right is null with one channel.
    // blockRate is the rate the block designs its filters, delay and release for.
    BlockPeaks process (float* left, float* right, int numSamples, double blockRate, const ChainParameters& values);

    // Q of the band-pass for a drive in dB: 0.4 up to 12 dB, rising to 1.0 at 24 dB.
    static float bandPassQ (float driveDb) noexcept;

    // Band-pass focus and HPF cutoffs, held below half the rate so low rates stay stable.
    static float nyquistGuard (float hz, double sampleRate) noexcept { return std::min (hz, 0.49f * (float) sampleRate); }

    static void resetFilterPair (FilterPair& pair) noexcept;

    // After each block: when a filter, delay or limiter state is no longer finite (a huge sample
    // overflowed on its way through), every one of them is put back at rest, so the chain recovers
    // by the next block instead of putting out NaN until the next prepare.
    void recoverNonFiniteState() noexcept;
    static void setFilterPairCoefficients (FilterPair& pair, juce::dsp::IIR::Coefficients<float>::Ptr coefficients) noexcept;
    void updateFilterSvfs (float hpfCutoff, float lpfCutoff) noexcept;

    FilterPair pedalHighPass20, pedalHighPass12, pedalBandPass, pedalLowPass;
    StereoSvf preHighPass, preLowPass, postHighPass, postLowPass;
    StereoDelayLine phaseDelay;
    int maxDelaySamples = 0;

    zyr::LinearSmoother inputGainSmoother, outputGainSmoother, mixSmoother, wetSmoother, driveDbSmoother, amountSmoother,
        freqSmoother, placementSmoother, polaritySmoother, delaySmoother, hpfCutoffSmoother, lpfCutoffSmoother,
        hpfOnSmoother, lpfOnSmoother;
    Limiter limiter; // owns the link, limiter-on and release smoothers

    float driveGain = 1.0f;

    struct BandPassDesign
    {
        float sampleRate = -1.0f, frequency = -1.0f, q = -1.0f;
    };
    BandPassDesign bandPassDesign;

    int bandPassCountdown = 0;
    int svfUpdateCountdown = 0;
    float appliedHpfCutoff = -1.0f;
    float appliedLpfCutoff = -1.0f;

    // Filter refreshes inside a ramping block, from the given sample on.
    struct BandPassEvent
    {
        int at;
        float b0, b1, b2, a1, a2, driveGain;
    };

    struct SvfEvent
    {
        int at;
        float hpfG, hpfH, lpfG, lpfH, r2;
    };

private:
    void setTargets (const ChainParameters& values, double blockRate, int numChannels);
    void designBandPass (double blockRate, float frequency, float q) noexcept;
    bool anyRamping (bool stereo) const noexcept;

    template <bool stereo>
    BlockPeaks processSteady (float* left, float* right, int numSamples, bool limiterActive);
    template <bool stereo>
    BlockPeaks processRamping (float* left, float* right, int numSamples, double blockRate, bool limiterActive);

    // Sized by prepare for the prepared block size: per-sample values of every smoother on the
    // ramping path (one row per smoother), filter refreshes, and the stages' working signals.
    std::vector<float> rampValues;
    std::vector<BandPassEvent> bandPassEvents;
    std::vector<SvfEvent> svfEvents;
    std::vector<zyr::simd::Float4> scratch;
    int rampCapacity = 0;
};
