#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace vornRescale
{
    // The scales the user can pick, in percent.
    inline constexpr int scales[] { 75, 100, 150, 200 };

    bool isOfferedScale (int scale);

    // A design size at a scale, truncated as the host gets it: 512 x 528 at 75 % is 384 x 396.
    juce::Rectangle<int> scaledSize (int width, int height, int scale);

    // What the surface asks of the desktop and the clock. The defaults ask JUCE; tests put a fake
    // screen and clock here, so the scaling logic runs without a display and without waiting.
    struct Environment
    {
        std::function<bool()> onScreen;   // the surface is showing, in a window with a peer
        std::function<bool (int)> fits;   // the design at this scale fits the display it is on
        std::function<double()> nowMs;    // millisecond clock, high resolution
    };

    namespace detail
    {
        // The largest offered scale not above the request that fits, 75 when none does; a request
        // that is no offered scale gives 100 when it fits, else 75.
        int chooseScale (int requested, const std::function<bool (int)>& fits);

        // Whether the design at a scale fits a display's user area, leaving room for the host
        // window's frame. The ratio is what the host or the system already scales by.
        bool fitsUserArea (juce::Rectangle<int> userArea, int contentWidth, int contentHeight, int scale, double ratio);

        // The display whose total area overlaps the given screen bounds the most, the later one on
        // equal overlap; -1 for none.
        int displayIndexFor (const juce::Array<juce::Rectangle<int>>& totalAreas, juce::Rectangle<int> screenBounds);

        // The offered scale a host size stands for: the holder's size within 1 pixel and the
        // wrapper's own size exact; 0 for none.
        int scaleForHostSize (juce::Rectangle<int> holderSize, juce::Rectangle<int> wrapperSize, int contentWidth, int contentHeight);

        // The per-user settings file of the surface for an application name such as "Rescale-ZYR".
        juce::PropertiesFile::Options settingsOptions (const juce::String& applicationName);

        // Where that settings file lives.
        juce::File settingsFile (const juce::String& applicationName);

        // The scale stored in a settings file: its "percent" when that is exactly "75", "100",
        // "150" or "200", else 0 (also for a missing, oversized or unreadable file).
        int readSavedScale (const juce::File& file);

        // Stores the scale as "percent" in the framework's XML properties format, keeping the
        // file's other values when it can be read; an unreadable file is replaced by a good one.
        // Writes nothing when the value is already there. False when the write failed.
        bool writeSavedScale (const juce::File& file, int scale);
    }

    // Scales a fixed design uniformly to whatever size its parent gives it, offers the user the
    // scales that fit the display through a grip button and a small menu, asks the host for the
    // matching size and keeps a scale only once the host has adopted it. The user's choice is
    // remembered per user. Message thread only.
    class Surface : public juce::Component,
                    public juce::Timer,
                    public juce::ComponentListener
    {
    public:
        // Look-and-feel of the menu box: no background or border of its own.
        class MenuLook : public juce::LookAndFeel_V4
        {
        public:
            void drawCallOutBoxBackground (juce::CallOutBox&, juce::Graphics&, const juce::Path&, juce::Image&) override {}
            int getCallOutBoxBorderSize (const juce::CallOutBox&) override { return 0; }
        };

        // The grip in the bottom-right corner: two corner arrows that brighten on hover and while
        // the menu is shown.
        class ResizeButton : public juce::Button,
                             public juce::Timer
        {
        public:
            ResizeButton();

            void mouseEnter (const juce::MouseEvent& event) override;
            void mouseExit (const juce::MouseEvent& event) override;
            void mouseDown (const juce::MouseEvent& event) override;
            void mouseDrag (const juce::MouseEvent& event) override;
            void mouseUp (const juce::MouseEvent& event) override;
            void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
            void timerCallback() override;

            // Brings the highlight towards 1 while the menu is shown, the mouse is over the
            // button or it is held down, else towards 0.
            void updateHover();

            juce::Path gripPath;
            bool pressed = false;   // a press started here and is not yet released
            bool menuShown = false;
            float hoverLevel = 0.0f;
            float hoverFrom = 0.0f;
            float hoverTo = 0.0f;
            double hoverStartMs = 0.0;
        };

        // One scale of the menu, "75%" to "200%".
        class Row : public juce::Button,
                    public juce::Timer
        {
        public:
            Row (int scale, const juce::Font& rowFont);

            int scale() const { return getName().getIntValue(); }

            void mouseEnter (const juce::MouseEvent& event) override;
            void mouseExit (const juce::MouseEvent& event) override;
            void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
            void timerCallback() override;

            bool isCurrent = false; // the scale the host currently has
            bool isFirst = false;   // rounded top corners
            bool isLast = false;    // rounded bottom corners
            juce::Font font;
            float hoverLevel = 0.0f;
            float hoverFrom = 0.0f;
            float hoverTo = 0.0f;
            juce::uint32 hoverStartMs = 0;

        private:
            void animateHoverTo (float target);
        };

        class Menu : public juce::Component
        {
        public:
            void paint (juce::Graphics& g) override;

            std::vector<std::unique_ptr<Row>> rows;
        };

        // The call-out box that shows the menu inside the scaled design; modal while open.
        class MenuBox : public juce::CallOutBox
        {
        public:
            MenuBox (Surface& owner, Menu& menu, juce::Rectangle<int> target, juce::Component* parent);

            bool keyPressed (const juce::KeyPress& key) override;
            void inputAttemptWhenModal() override;

            Surface* owner; // not owned
        };

        enum MenuState
        {
            menuClosed = 0,
            menuOpening = 1,
            menuOpen = 2,
            menuClosing = 3
        };

        Surface (std::unique_ptr<juce::Component> content, const juce::String& name, const juce::Font& font,
                 std::function<void (int, int)> onSizeRequest, Environment environment = {});
        ~Surface() override;

        // Asks the host for the largest offered scale not above the request that fits; with save,
        // the scale is written to the settings once the host has adopted it.
        void applyScale (int requested, bool save);
        bool scaleFits (int scale) const;
        int scaleFromHostSize() const;

        // Where the holder is not the host's own window but one that adds to the editor's size
        // (the standalone window's notice bar), the wrapper's own size is the host size.
        void setHostSizeIsWrapperSize (bool shouldUseWrapperSize) { hostSizeIsWrapperSize = shouldUseWrapperSize; }

        // The grip's click: closes an open menu, else opens it unless a request is pending or
        // something else is modal.
        void toggleMenu();
        void showMenu();
        void closeMenu();
        void removeMenu();

        void resized() override;
        void timerCallback() override;
        void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

        int getConfirmedScale() const { return confirmedScale; }
        int getCurrentScale() const { return currentScale; }
        int getPendingScale() const { return pendingScale; }
        int getMenuState() const { return menuState; }
        juce::Component* getContent() const { return content.get(); }
        ResizeButton& getResizeButton() { return resizeButton; }
        Menu* getMenu() const { return menu.get(); }
        MenuBox* getMenuBox() const { return menuBoxRef != nullptr ? menuBox.get() : nullptr; }

    private:
        bool isOnScreen() const;
        double now() const;
        void requestSize (int scale);
        void layoutContent();
        void placeMenuBox();
        void stepMenuFade();
        void setGripMenuShown (bool shown);
        void startMenuFade (float targetAlpha);
        void saveScale (int scale) const;

        MenuLook menuLook;
        std::unique_ptr<juce::Component> content;
        juce::String name;
        juce::Font font;
        std::function<void (int, int)> onSizeRequest;
        ResizeButton resizeButton;
        int menuState = menuClosed;
        float fadeFrom = 0.0f, fadeTo = 0.0f;
        double fadeStartMs = 0.0;
        std::unique_ptr<Menu> menu;
        std::unique_ptr<MenuBox> menuBox;
        juce::WeakReference<juce::Component> menuBoxRef;
        int confirmedScale = 100;
        int currentScale = 0;  // 0 = unknown
        int pendingScale = 0;  // 0 = none
        int contentWidth = 0, contentHeight = 0;
        bool saveOnConfirm = false;
        bool settleTick = false;
        bool shrunk = false;
        juce::uint32 requestMs = 0;
        Environment environment;
        bool hostSizeIsWrapperSize = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Surface)
    };
}
