#include "editor/ZyrAudioProcessorEditor.h"
#include "engine/ZyrAudioProcessor.h"
#include "tests/editor/RecordedView.h"
#include "tests/support/TestSupport.h"
#include "ui/rescale/Editor.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <optional>
#include <vector>

// The editor's 16 ms step: meter ballistics, overlay fades, value-text states and the slot flash,
// all driven through the operations that take the time, so no test waits.
namespace
{
    struct EditorRig
    {
        ZyrAudioProcessor processor;
        ZyrAudioProcessorEditor editor{processor};
    };

    EditorRig& rig()
    {
        static EditorRig shared;
        return shared;
    }

    constexpr juce::uint32 t0 = 100000;
}

//==================================================================================================
// One step of a meter: what its sources say, how long since the last step, and what it shows then.
struct MeterStep
{
    float level;
    bool active;
    juce::uint32 afterMs;
    std::optional<float> shown = {};
    std::optional<float> target = {};
    std::optional<bool> repainted = {};
};

struct MeterCase
{
    const char* name;
    float startShown;
    float startHold;
    int startInactiveTicks;
    bool neverTicked; // lastTickMs 0: the first step counts 1/60 s
    std::vector<MeterStep> steps;
};

void PrintTo (const MeterCase& c, std::ostream* os)
{
    *os << c.name;
}

namespace
{
    float rise (float from, float to, float seconds)
    {
        return from + (to - from) * (1.0f - std::exp (-seconds / 0.04f));
    }

    float fall (float from, float to, float seconds)
    {
        return from + (to - from) * (1.0f - std::exp (-seconds / 0.42f));
    }

    std::vector<MeterStep> holdThenFall()
    {
        std::vector<MeterStep> steps;

        // 0.1 s of hold is used up in seven 16 ms steps ("hold > 0" is tested before it counts down).
        for (int i = 0; i < 7; ++i)
            steps.push_back ({0.0f, true, 16, 0.8f, 0.8f});

        steps.push_back ({0.0f, true, 16, fall (0.8f, 0.0f, 0.016f), 0.0f, true});
        return steps;
    }

    // clang-format off
    const MeterCase meterCases[] {
        {"first step counts a sixtieth", 0.0f, 0.0f, 0, true,
         {{1.0f, true, 0, rise (0.0f, 1.0f, 1.0f / 60.0f), 1.0f, true}}},
        {"one 16 ms step towards full", 0.0f, 0.0f, 0, false,
         {{1.0f, true, 16, 1.0f - std::exp (-0.4f), 1.0f, true}}},
        {"hold for seven steps, then the slow fall", 0.8f, 0.1f, 0, false, holdThenFall()},
        {"a rise is limited to 24 per second", 0.0f, 0.0f, 0, false,
         {{1.0f, true, 1, 0.024f}}},
        {"a step longer than 0.25 s counts as 0.25 s", 0.5f, 0.0f, 0, false,
         {{0.0f, true, 1000, fall (0.5f, 0.0f, 0.25f)}}},
        {"silence while stopped: two steps of grace, then zero", 0.01f, 0.0f, 0, false,
         {{0.0004f, false, 16, {}, 0.0004f}, {0.0004f, false, 16, {}, 0.0004f}, {0.0004f, false, 16, {}, 0.0f}}},
        {"a meter set up stopped shows zero at once", 0.0f, 0.0f, 3, false,
         {{0.0004f, false, 16, 0.0f, 0.0f}}},
        {"a level while stopped still shows", 0.0f, 0.0f, 3, false,
         {{0.5f, false, 16, rise (0.0f, 0.5f, 0.016f), 0.5f}}},
        {"a non-finite level reads as zero", 0.3f, 0.0f, 0, false,
         {{std::nanf (""), true, 16, fall (0.3f, 0.0f, 0.016f), 0.0f}}},
        {"levels above full are clamped", 0.0f, 0.0f, 0, false,
         {{7.0f, true, 16, rise (0.0f, 1.0f, 0.016f), 1.0f}}},
    };
    // clang-format on
}

class MeterBallistics : public testing::TestWithParam<MeterCase>
{
};

TEST_P (MeterBallistics, FollowsTheSourceOnAnInjectedClock)
{
    const auto& c = GetParam();
    auto& editor = rig().editor;
    SimpleVUMeter meter;
    meter.setVisible (true);
    float level = 0.0f;
    bool active = true;
    meter.levelSource = [&] { return level; };
    meter.activeSource = [&] { return active; };
    meter.shownLevel = meter.lastPaintedLevel = c.startShown;
    meter.holdSeconds = c.startHold;
    meter.inactiveTicks = c.startInactiveTicks;
    meter.lastTickMs = c.neverTicked ? 0 : t0;

    auto now = t0;
    int index = 0;

    for (const auto& step : c.steps)
    {
        level = step.level;
        active = step.active;
        now += step.afterMs;
        const auto paintedBefore = meter.lastPaintedLevel;
        editor.advanceMeter (meter, now);

        if (step.shown)
            EXPECT_NEAR (meter.shownLevel, *step.shown, 1.0e-5f) << "step " << index;
        if (step.target)
            EXPECT_NEAR (meter.targetLevel, *step.target, 1.0e-7f) << "step " << index;
        if (step.repainted)
            EXPECT_EQ (meter.lastPaintedLevel != paintedBefore, *step.repainted) << "step " << index;

        EXPECT_EQ (meter.lastTickMs, now);
        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, MeterBallistics, testing::ValuesIn (meterCases),
                          [] (const auto& info)
                          {
                              auto name = juce::String (info.param.name)
                                              .retainCharacters (
                                                  "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ");
                              return name.replaceCharacter (' ', '_').toStdString();
                          });

// A meter repaints for a visible change only: a step of 0.002 or more, or crossing the zero line.
TEST (MeterBallistics, RepaintsOnlyForAVisibleChange)
{
    struct Case
    {
        const char* name;
        float painted, shown, source;
        bool repaint;
    };

    // Falls and rises of one 16 ms step, chosen around the two thresholds.
    const Case cases[]{
        {"a small fall", 0.5f, 0.5f, 0.48f, false}, // 0.5 -> 0.49925
        {"a fall of several hundredths", 0.5f, 0.5f, 0.0f, true},
        {"small steps add up", 0.5f, 0.4986f, 0.48f, true},         // 0.4986 -> 0.49790, 0.0021 below what was painted
        {"crossing the zero line", 0.00051f, 0.00051f, 0.0f, true}, // less than 0.002, but to zero
        {"rising off the zero line", 0.0f, 0.0f, 0.002f, true},
    };

    auto& editor = rig().editor;

    for (const auto& c : cases)
    {
        SimpleVUMeter meter;
        meter.setVisible (true);
        meter.levelSource = [&] { return c.source; };
        meter.shownLevel = c.shown;
        meter.lastPaintedLevel = c.painted;
        meter.lastTickMs = t0;
        editor.advanceMeter (meter, t0 + 16);
        EXPECT_EQ (meter.lastPaintedLevel != c.painted, c.repaint) << c.name << ": shown " << meter.shownLevel;
    }
}

TEST (MeterBallistics, AHiddenMeterOrOneWithoutASourceDoesNotMove)
{
    auto& editor = rig().editor;
    SimpleVUMeter meter;
    meter.lastTickMs = t0;
    editor.advanceMeter (meter, t0 + 16);
    EXPECT_EQ (meter.lastTickMs, t0) << "no source: untouched";

    meter.levelSource = [] { return 1.0f; };
    meter.setVisible (false);
    editor.advanceMeter (meter, t0 + 32);
    EXPECT_EQ (meter.lastTickMs, t0 + 32);
    EXPECT_EQ (meter.shownLevel, 0.0f);

    // Back in view, it steps from the time it was last seen, not from long ago.
    meter.setVisible (true);
    editor.advanceMeter (meter, t0 + 48);
    EXPECT_NEAR (meter.shownLevel, rise (0.0f, 1.0f, 0.016f), 1.0e-5f);
}

//==================================================================================================
namespace
{
    struct Fade
    {
        int mode, fadeInMs, fadeOutMs;
        float peak, startAlpha;
        int phase, repeats;
    };

    struct FadeCheck
    {
        juce::uint32 atMs; // after the start
        float alpha;
        bool visible;
        int phase;
    };

    void start (EphemeralOverlay& overlay, const Fade& f)
    {
        overlay.mode = f.mode;
        overlay.fadeInMs = f.fadeInMs;
        overlay.fadeOutMs = f.fadeOutMs;
        overlay.peakAlpha = f.peak;
        overlay.startAlpha = f.startAlpha;
        overlay.phase = f.phase;
        overlay.repeatsLeft = f.repeats;
        overlay.phaseStartMs = t0;
        overlay.setAlpha (f.startAlpha);
        overlay.setVisible (true);
    }
}

// Mode 1 fades in and stays, mode 2 fades out and hides, mode 0 flashes as often as it is told.
TEST (OverlayFade, ModesStayHideAndRepeat)
{
    struct Case
    {
        const char* name;
        Fade fade;
        std::vector<FadeCheck> checks;
    };

    const Case cases[]{
        {"1: in to the peak and stay",
         {1, 250, 1, 0.72f, 0.0f, 0, 1},
         {{125, 0.36f, true, 0}, {250, 0.72f, true, 0}, {5000, 0.72f, true, 0}}},
        {"2: out from where it was and hide",
         {2, 1, 250, 0.0f, 0.6f, 1, 1},
         {{125, 0.3f, true, 1}, {250, 0.0f, false, 1}, {400, 0.0f, false, 1}}},
        {"0: two flashes, then hidden",
         {0, 60, 260, 0.4f, 0.0f, 0, 2},
         {{30, 0.2f, true, 0},
          {60, 0.4f, true, 1},
          {190, 0.2f, true, 1},
          {320, 0.0f, true, 0},
          {380, 0.4f, true, 1},
          {640, 0.0f, false, 1}}},
        {"0: one flash", {0, 60, 260, 0.4f, 0.0f, 0, 1}, {{60, 0.4f, true, 1}, {320, 0.0f, false, 1}}},
    };

    auto& editor = rig().editor;

    for (const auto& c : cases)
    {
        EphemeralOverlay overlay;
        start (overlay, c.fade);

        for (const auto& check : c.checks)
        {
            editor.tickOverlayFade (overlay, t0 + check.atMs);
            EXPECT_NEAR (overlay.getAlpha(), check.alpha, 0.005f) << c.name << " at " << (int) check.atMs;
            EXPECT_EQ (overlay.isVisible(), check.visible) << c.name << " at " << (int) check.atMs;
            EXPECT_EQ (overlay.phase, check.phase) << c.name << " at " << (int) check.atMs;
        }
    }
}

TEST (OverlayFade, AHiddenTransparentOverlayIsLeftAlone)
{
    EphemeralOverlay overlay;
    start (overlay, {0, 60, 260, 0.4f, 0.0f, 0, 1});
    overlay.setVisible (false);
    overlay.setAlpha (0.0f);
    rig().editor.tickOverlayFade (overlay, t0 + 30);
    EXPECT_EQ (overlay.getAlpha(), 0.0f);
    EXPECT_FALSE (overlay.isVisible());
}

//==================================================================================================
// The fader's value text: 1500 ms of value after release, 250 ms fading out, 250 ms of label fading in.
TEST (ValueText, IoFaderPassesThroughItsStates)
{
    struct Check
    {
        juce::uint32 atMs; // after the release
        int state;
        float alpha;
        bool valueShown;
    };

    const Check checks[]{
        {1499, 2, 1.0f, true},  {1500, 3, 1.0f, true},  // the fade starts from here
        {1625, 3, 0.5f, true},  {1750, 4, 0.0f, false}, // the label replaces the value
        {1875, 4, 0.5f, false}, {2000, 0, 1.0f, false}, {9000, 0, 1.0f, false},
    };

    IOVerticalSlider slider ("IN");
    slider.valueShown = true;
    slider.textAlpha = 1.0f;
    slider.textState = 2;
    slider.textStateMs = t0;

    for (const auto& check : checks)
    {
        rig().editor.tickIoSliderAnimation (slider, t0 + check.atMs);
        EXPECT_EQ (slider.textState, check.state) << check.atMs;
        EXPECT_NEAR (slider.textAlpha, check.alpha, 0.005f) << check.atMs;
        EXPECT_EQ (slider.valueShown, check.valueShown) << check.atMs;
    }
}

TEST (ValueText, IoFaderHoverEasesOver250Ms)
{
    IOVerticalSlider slider ("OUT");
    slider.hoverAnimating = true;
    slider.hoverFrom = 0.0f;
    slider.hoverTo = 1.0f;
    slider.hoverStartMs = t0;

    rig().editor.tickIoSliderAnimation (slider, t0 + 125);
    EXPECT_NEAR (slider.hoverLevel, 0.5f, 1.0e-6f); // the smoothstep's middle
    EXPECT_TRUE (slider.hoverAnimating);
    rig().editor.tickIoSliderAnimation (slider, t0 + 50);
    EXPECT_NEAR (slider.hoverLevel, 0.104f, 1.0e-3f);
    rig().editor.tickIoSliderAnimation (slider, t0 + 250);
    EXPECT_EQ (slider.hoverLevel, 1.0f);
    EXPECT_FALSE (slider.hoverAnimating);
}

TEST (ValueText, SmallKnobValueHoldsThenFadesBackToTheLabel)
{
    struct Check
    {
        juce::uint32 atMs;
        int state;
        float alpha;
    };

    const Check checks[]{{1499, 2, 1.0f}, {1500, 3, 1.0f}, {1625, 3, 0.5f}, {1750, 0, 0.0f}, {3000, 0, 0.0f}};

    SmallKnobTextOverlay overlay;
    overlay.textState = 2;
    overlay.valueAlpha = 1.0f;
    overlay.releaseMs = t0;

    for (const auto& check : checks)
    {
        rig().editor.tickSmallKnobOverlay (overlay, t0 + check.atMs);
        EXPECT_EQ (overlay.textState, check.state) << check.atMs;
        EXPECT_NEAR (overlay.valueAlpha, check.alpha, 0.005f) << check.atMs;
    }

    // While dragged (state 1) the value stays, however long.
    overlay.textState = 1;
    overlay.valueAlpha = 1.0f;
    rig().editor.tickSmallKnobOverlay (overlay, t0 + 100000);
    EXPECT_EQ (overlay.textState, 1);
    EXPECT_EQ (overlay.valueAlpha, 1.0f);
}

// The counter wraps after 49 days; a step across the wrap is a short step, not a huge one.
TEST (ValueText, StatesSurviveTheCounterWrapping)
{
    IOVerticalSlider slider ("IN");
    slider.valueShown = true;
    slider.textState = 2;
    slider.textStateMs = 0xffffff00u;
    rig().editor.tickIoSliderAnimation (slider, 0x00000010u); // 272 ms later
    EXPECT_EQ (slider.textState, 2);
}

//==================================================================================================
using zyr::test::editor::RecordedView;

// A tick that moves both meters asks for the meters' areas to be repainted and nothing else, at
// the scales where the surface's transform rounds differently.
TEST (EditorTimer, AMeterTickRepaintsOnlyTheMetersAreas)
{
    for (const int percent : {100, 150, 200})
    {
        RecordedView recorded (percent);
        auto& processor = recorded.processor;
        auto& editor = *recorded.editor;

        // A tick 20 ms after the last one, whatever the clock says.
        const auto tick = [&]
        {
            const auto now = juce::Time::getMillisecondCounter();
            editor.lastTimerTickMs = now - 20;
            editor.inputMeter.lastTickMs = editor.outputMeter.lastTickMs = now - 20;
            editor.timerCallback();
        };

        processor.audioActive = true;

        for (int i = 0; i < 4; ++i)
            tick(); // whatever the first ticks bring up to date

        recorded.forget();
        processor.inputMeterLevel = 0.8f;
        processor.outputMeterLevel = 0.5f;
        tick();

        const auto inputArea = recorded.areaOf (editor.inputMeter);
        const auto outputArea = recorded.areaOf (editor.outputMeter);
        juce::RectangleList<int> allowed (inputArea.expanded (1));
        allowed.add (outputArea.expanded (1));

        EXPECT_GT (editor.inputMeter.shownLevel, 0.0f) << percent;
        EXPECT_GT (editor.outputMeter.shownLevel, 0.0f) << percent;
        EXPECT_FALSE (recorded.recorder->everything) << percent;
        EXPECT_TRUE (recorded.repainted.intersects (inputArea)) << percent;
        EXPECT_TRUE (recorded.repainted.intersects (outputArea)) << percent;

        for (const auto& area : recorded.repainted)
            EXPECT_TRUE (allowed.containsRectangle (area)) << percent << "%: " << area.toString();
    }
}

// Once an overlay's fade has ended, the editor at rest repaints nothing: the overlays are not
// opaque, so each repaint would redraw the whole pedal below them, 60 times a second. During a
// fade the repaints keep coming.
TEST (EditorTimer, OverlaysAtRestRepaintNothing)
{
    struct Case
    {
        const char* name;
        EphemeralOverlay& (*start) (ZyrAudioProcessorEditor&, ZyrAudioProcessor&);
    };

    const Case cases[]{
        {"bypass dimming",
         [] (ZyrAudioProcessorEditor& e, ZyrAudioProcessor& p) -> EphemeralOverlay&
         {
             p.apvts.getParameter (ids::bypassOn)->setValueNotifyingHost (1.0f);
             e.syncUiFromParameters();
             return e.bypassDimOverlay;
         }},
        {"bypass dimming fading out",
         [] (ZyrAudioProcessorEditor& e, ZyrAudioProcessor& p) -> EphemeralOverlay&
         {
             p.apvts.getParameter (ids::bypassOn)->setValueNotifyingHost (1.0f);
             e.syncUiFromParameters();
             e.tickOverlayFade (e.bypassDimOverlay, e.bypassDimOverlay.phaseStartMs + 250);
             p.apvts.getParameter (ids::bypassOn)->setValueNotifyingHost (0.0f);
             e.syncUiFromParameters();
             return e.bypassDimOverlay;
         }},
        {"preset-load flash",
         [] (ZyrAudioProcessorEditor& e, ZyrAudioProcessor&) -> EphemeralOverlay&
         {
             e.loadPresetByName ("Factory/Default");
             return e.presetLoadOverlay;
         }},
        {"click flash",
         [] (ZyrAudioProcessorEditor& e, ZyrAudioProcessor&) -> EphemeralOverlay&
         {
             e.flashSlotButton (1);
             return e.clickFlashOverlay;
         }},
    };

    for (const int percent : {100, 200})
    {
        for (const auto& c : cases)
        {
            RecordedView recorded (percent);
            auto& editor = *recorded.editor;
            const auto& repainted = recorded.repainted;

            auto now = juce::Time::getMillisecondCounter() - 100;
            for (int i = 0; i < 4; ++i)
                editor.timerStep (now += 16); // whatever the first ticks bring up to date

            auto& overlay = c.start (editor, recorded.processor);
            const auto overlayArea = recorded.areaOf (overlay);
            const auto fadeStart = overlay.phaseStartMs;
            int fadeTicks = 0, fadeTicksRepainted = 0;

            for (now = fadeStart; now - fadeStart < 200; now += 16)
            {
                recorded.forget();
                editor.timerStep (now);
                ++fadeTicks;
                fadeTicksRepainted += repainted.intersects (overlayArea) ? 1 : 0;
            }
            EXPECT_GE (fadeTicksRepainted, fadeTicks - 1) << c.name << " at " << percent << " %: during the fade";

            for (int tick = 0; tick < 45; ++tick) // every fade has ended after these 720 ms
                editor.timerStep (now += 16);

            for (int tick = 0; tick < 30; ++tick)
            {
                recorded.forget();
                editor.timerStep (now += 16);
                EXPECT_TRUE (repainted.isEmpty()) << c.name << " at " << percent << " %, tick " << tick << ": "
                                                  << repainted.getBounds().toString();
                EXPECT_FALSE (recorded.recorder->everything) << c.name << " at " << percent << " %, tick " << tick;
            }
        }
    }
}

//==================================================================================================
// A slot flash lies over the slot's button and pulses twice; any slot but 0 or 1 stands for the
// slot that is not live.
TEST (EditorTimer, ASlotFlashFindsItsButton)
{
    struct Case
    {
        int slot;
        bool aLive;
        bool flashesB;
    };

    const Case cases[]{
        {0, true, false},  {1, true, true},       {0, false, false},       {1, false, true},
        {-1, true, true},  {-1, false, false},    {2, true, true},         {2, false, false},
        {7, false, false}, {INT_MIN, true, true}, {INT_MAX, false, false},
    };

    auto& r = rig();
    auto& overlay = r.editor.clickFlashOverlay;
    const auto aLiveBefore = r.processor.isStateA.load();

    for (const auto& c : cases)
    {
        r.processor.isStateA = c.aLive;
        r.editor.flashSlotButton (c.slot);

        const auto& button = c.flashesB ? r.editor.slotBButton : r.editor.slotAButton;
        EXPECT_EQ (overlay.getBounds(), button.getBounds()) << c.slot << (c.aLive ? " with A live" : " with B live");
        EXPECT_EQ (overlay.getParentComponent(), button.getParentComponent());
        EXPECT_EQ (overlay.roundTopLeft, button.roundTopLeft);
        EXPECT_EQ (overlay.roundTopRight, button.roundTopRight);
        EXPECT_EQ (overlay.repeatsLeft, 2);
        EXPECT_FLOAT_EQ (overlay.peakAlpha, 0.4f);
        EXPECT_EQ (overlay.mode, 0);
        EXPECT_TRUE (overlay.isVisible());
    }

    r.processor.isStateA = aLiveBefore;
    ASSERT_NE (r.editor.slotAButton.getBounds(), r.editor.slotBButton.getBounds());

    // Any other target: all four corners round, one pulse, the peak clamped to 1.
    r.editor.flashComponent (r.editor.driveKnob, 3.0f);
    EXPECT_EQ (overlay.getBounds(), r.editor.driveKnob.getBounds());
    EXPECT_TRUE (overlay.roundTopLeft && overlay.roundTopRight && overlay.roundBottomLeft && overlay.roundBottomRight);
    EXPECT_EQ (overlay.cornerRadius, 12.0f);
    EXPECT_EQ (overlay.repeatsLeft, 1);
    EXPECT_FLOAT_EQ (overlay.peakAlpha, 1.0f);

    // Two pulses: 60 ms in, 260 ms out, twice, then hidden.
    r.editor.flashSlotButton (0);
    const auto start = overlay.phaseStartMs;
    r.editor.tickOverlayFade (overlay, start + 60);
    r.editor.tickOverlayFade (overlay, start + 320);
    EXPECT_TRUE (overlay.isVisible());
    r.editor.tickOverlayFade (overlay, start + 380);
    EXPECT_NEAR (overlay.getAlpha(), 0.4f, 0.005f);
    r.editor.tickOverlayFade (overlay, start + 640);
    EXPECT_FALSE (overlay.isVisible());
}

// Turning bypass on dims the pedal from nothing; off fades it out from where it is; on again
// during that fade-out starts the dimming over from nothing.
TEST (EditorTimer, BypassDimmingRestartsFromZeroDuringAFadeOut)
{
    ZyrAudioProcessor processor;
    ZyrAudioProcessorEditor editor (processor);
    auto& dim = editor.bypassDimOverlay;
    auto* bypass = processor.apvts.getParameter (ids::bypassOn);

    bypass->setValueNotifyingHost (1.0f);
    editor.syncUiFromParameters();
    EXPECT_EQ (dim.mode, 1);
    EXPECT_TRUE (dim.isVisible());
    editor.tickOverlayFade (dim, dim.phaseStartMs + 250);
    EXPECT_NEAR (dim.getAlpha(), 0.72f, 0.005f);
    editor.tickOverlayFade (dim, dim.phaseStartMs + 5000);
    EXPECT_NEAR (dim.getAlpha(), 0.72f, 0.005f) << "mode 1 stays";

    bypass->setValueNotifyingHost (0.0f);
    editor.syncUiFromParameters();
    EXPECT_EQ (dim.mode, 2);
    editor.tickOverlayFade (dim, dim.phaseStartMs + 125);
    EXPECT_NEAR (dim.getAlpha(), 0.36f, 0.005f);

    bypass->setValueNotifyingHost (1.0f);
    editor.syncUiFromParameters();
    EXPECT_EQ (dim.mode, 1);
    EXPECT_EQ (dim.phase, 0);
    EXPECT_EQ (dim.getAlpha(), 0.0f);
    editor.tickOverlayFade (dim, dim.phaseStartMs + 125);
    EXPECT_NEAR (dim.getAlpha(), 0.36f, 0.005f);

    bypass->setValueNotifyingHost (0.0f);
    editor.syncUiFromParameters();
    editor.tickOverlayFade (dim, dim.phaseStartMs + 250);
    EXPECT_FALSE (dim.isVisible()) << "mode 2 hides";
}

//==================================================================================================
// The phase-delay field follows host automation on the 0.01 ms grid, halves away from zero, at
// most every 33 ms and never while the user is dragging or turning the wheel.
TEST (EditorTimer, DelayFieldPollsTheParameterOnItsGrid)
{
    ZyrAudioProcessor processor;
    ZyrAudioProcessorEditor editor (processor);
    auto& delay = editor.phaseDelayControl;
    float hostValue = 0.0f;
    delay.getValue = [&] { return hostValue; };

    struct Case
    {
        const char* name;
        float hostMs;
        float shown;
    };

    const Case cases[]{
        {"on the grid", 2.5f, 2.5f},      {"a half rounds away from zero", 0.125f, 0.13f},
        {"below the grid", 0.004f, 0.0f}, {"negative", -1.0f, 0.0f},
        {"above the range", 7.0f, 6.0f},  {"not a number", std::nanf (""), 0.0f},
        {"infinite", INFINITY, 6.0f},
    };

    // Ticks at a time of the test's choosing: a loaded machine may take any time between two lines.
    const auto now = juce::Time::getMillisecondCounter();

    for (const auto& c : cases)
    {
        hostValue = c.hostMs;
        delay.value = 3.0f; // something else, so every case must be taken up
        delay.lastPollMs = now - 40;
        editor.timerStep (now);
        EXPECT_NEAR (delay.value, c.shown, 1.0e-6f) << c.name;
    }

    // Not again within 33 ms of the last poll, nor during a drag or an open wheel gesture.
    hostValue = 1.0f;
    delay.value = 3.0f;
    delay.lastPollMs = now;
    editor.timerStep (now);
    EXPECT_EQ (delay.value, 3.0f) << "polled again within 33 ms";

    delay.lastPollMs = now - 40;
    delay.dragging = true;
    editor.timerStep (now);
    EXPECT_EQ (delay.value, 3.0f) << "polled during a drag";
    delay.dragging = false;

    int gestureEnds = 0;
    delay.endGesture = [&] { ++gestureEnds; };
    delay.wheelGestureOpen = true;
    delay.lastWheelMs = now;
    editor.timerStep (now);
    EXPECT_EQ (delay.value, 3.0f) << "polled during a wheel gesture";
    EXPECT_EQ (gestureEnds, 0);

    // A wheel gesture ends after 250 ms without a wheel event, with its gesture end; the poll
    // resumes on the same tick.
    delay.lastWheelMs = now - 300;
    editor.timerStep (now);
    EXPECT_FALSE (delay.wheelGestureOpen);
    EXPECT_EQ (gestureEnds, 1);
    EXPECT_EQ (delay.value, 1.0f);

    delay.endGesture = nullptr;
    delay.getValue = nullptr;
}

// The bus layout, the audio flag and the meters are read at most once per 16 ms, however often
// the timer fires; a bus change reaches the channel button on the next such tick.
TEST (EditorTimer, ThrottledStepsRunAtMostOncePer16Ms)
{
    ZyrAudioProcessor processor;
    ZyrAudioProcessorEditor editor (processor);
    EXPECT_EQ (editor.channelModeButton.getButtonText(), "STEREO");

    juce::AudioProcessor::BusesLayout mono;
    mono.inputBuses.add (juce::AudioChannelSet::mono());
    mono.outputBuses.add (juce::AudioChannelSet::mono());
    ASSERT_TRUE (processor.setBusesLayout (mono));
    processor.audioActive = true;
    editor.audioRunning = false;

    // Ticks at a time of the test's choosing: a loaded machine may take any time between two lines.
    const auto now = juce::Time::getMillisecondCounter();
    editor.lastTimerTickMs = now - 15;
    editor.timerStep (now);
    EXPECT_FALSE (editor.audioRunning) << "throttled";
    EXPECT_EQ (editor.channelModeButton.getButtonText(), "STEREO") << "throttled";

    editor.lastTimerTickMs = now - 16;
    editor.timerStep (now);
    EXPECT_TRUE (editor.audioRunning);
    EXPECT_EQ (editor.channelModeButton.getButtonText(), "MONO");
    EXPECT_EQ (editor.lastInputChannels, 1);
    EXPECT_EQ (editor.lastOutputChannels, 1);
}
