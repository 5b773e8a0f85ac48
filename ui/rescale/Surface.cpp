/*
 * Scales a fixed-size content component uniformly to whatever size its parent gives it, asks the
 * host for the size of a chosen scale through a callback, and keeps the user's scale in a per-user
 * XML settings file. applyScale picks a scale that fits the display, marks it pending and notes
 * the request time. The 200 ms timer then reads the host's real size from the parent and
 * grandparent components. It confirms the pending scale after two matching ticks in a row, or
 * after 1500 ms follows whatever the host has. A change of the content's own size, reported
 * through the component listener, repeats the request and the layout. The saved scale is read once
 * in the constructor and written only when a request made with save is confirmed.
 */
#include "ui/rescale/Surface.h"

#include "ui/SettingsFile.h"
#include "xml/OutsideXml.h"

#include <cmath>

namespace vornRescale
{
    namespace
    {
        // Poll interval of the timer that watches the host's size.
        constexpr int timerMs = 200;
        // How long a pending request may go unmatched before the host's own size is followed
        // instead.
        constexpr juce::uint32 giveUpMs = 1500;
        const char* const percentKey = "percent";

        // A settings file holds a handful of values; anything far larger is not ours.
        constexpr juce::int64 maxSettingsBytes = 65536;

        // The file is read with the reader for outside XML rather than by juce::PropertiesFile,
        // whose parser recurses once per nesting level. Null when missing or refused, or when it
        // is no properties document.
        std::unique_ptr<juce::XmlElement> readSettings (const juce::File& file)
        {
            auto xml = outsideXml::parseFile (file, maxSettingsBytes);
            // A readable file whose root is not PROPERTIES counts as missing, so writeSavedScale
            // replaces it with a fresh document.
            return xml != nullptr && xml->hasTagName ("PROPERTIES") ? std::move (xml) : nullptr;
        }

        // Returns the first VALUE child whose name matches, so later duplicates are never read or
        // written; null when there is none.
        juce::XmlElement* valueElement (juce::XmlElement& settings, const juce::String& key)
        {
            for (auto* value : settings.getChildWithTagNameIterator ("VALUE"))
                if (value->getStringAttribute ("name") == key)
                    return value;

            return nullptr;
        }
    }

    bool isOfferedScale (int scale)
    {
        for (const int s : scales)
            if (s == scale)
                return true;

        return false;
    }

    juce::Rectangle<int> scaledSize (int width, int height, int scale)
    {
        // Multiplying before dividing leaves only the final truncation: 527 at 150 gives 79050 /
        // 100 = 790.
        return { width * scale / 100, height * scale / 100 };
    }

    namespace detail
    {
        int chooseScale (int requested, const std::function<bool (int)>& fits)
        {
            // Not one of 75, 100, 150 or 200, so only 100 is tried, with 75 as the floor.
            if (! isOfferedScale (requested))
                return fits (100) ? 100 : 75;

            // 75 is never tested against fits; it is the result when no larger scale passes.
            int result = 75;

            // Each offered scale up to the request is tried and the largest that fits wins, even
            // past a smaller one that failed. A request of 150 where 100 fits and 150 does not
            // gives 100.
            for (const int s : { 100, 150, 200 })
                if (requested >= s && fits (s))
                    result = s;

            return result;
        }

        bool fitsUserArea (juce::Rectangle<int> userArea, int contentWidth, int contentHeight, int scale, double ratio)
        {
            // Subtracts 32 pixels across and 72 down as room for the host window's frame, and
            // clamps at 0.
            const double width = juce::jmax (0, userArea.getWidth() - 32);
            const double height = juce::jmax (0, userArea.getHeight() - 72);
            // Compares by multiplying rather than dividing. With a 1920 x 1080 user area, a 512 x
            // 528 design, scale 200 and ratio 1: 188800 >= 102400 passes, but 100800 >= 105600
            // fails, so it does not fit.
            return width * 100.0 >= contentWidth * scale * ratio && height * 100.0 >= contentHeight * scale * ratio;
        }

        int displayIndexFor (const juce::Array<juce::Rectangle<int>>& totalAreas, juce::Rectangle<int> screenBounds)
        {
            int best = -1;
            juce::int64 bestOverlap = -1;

            for (int i = 0; i < totalAreas.size(); ++i)
            {
                const auto overlap = totalAreas[i].getIntersection (screenBounds);
                // 64-bit so a large width times height cannot overflow int; a display with no
                // overlap gives 0.
                const auto area = (juce::int64) overlap.getWidth() * overlap.getHeight();

                // Starting from -1 means any display beats none, so -1 is returned only for an
                // empty list. The >= makes a later display win a tie.
                if (area >= bestOverlap)
                {
                    best = i;
                    bestOverlap = area;
                }
            }

            return best;
        }

        int scaleForHostSize (juce::Rectangle<int> holderSize, juce::Rectangle<int> wrapperSize, int contentWidth, int contentHeight)
        {
            // Scales are tried from 75 upward and the first match wins.
            for (const int s : scales)
            {
                const auto size = scaledSize (contentWidth, contentHeight, s);

                // The holder gets one pixel of slack because its size comes back through a
                // transform; the wrapper must match exactly.
                if (std::abs (holderSize.getWidth() - size.getWidth()) <= 1
                    && std::abs (holderSize.getHeight() - size.getHeight()) <= 1
                    && wrapperSize.getWidth() == size.getWidth()
                    && wrapperSize.getHeight() == size.getHeight())
                    return s;
            }

            return 0;
        }

        juce::PropertiesFile::Options settingsOptions (const juce::String& applicationName)
        {
            juce::PropertiesFile::Options options;
            options.applicationName = applicationName;
            options.filenameSuffix = "settings";
            options.folderName = "Ostrik";
            options.osxLibrarySubFolder = "Application Support";
            options.commonToAllUsers = false;
            options.ignoreCaseOfKeyNames = false;
            options.doNotSave = false;
            options.millisecondsBeforeSaving = 3000;
            options.storageFormat = juce::PropertiesFile::storeAsXML;
            options.processLock = nullptr;
            return options;
        }

        juce::File settingsFile (const juce::String& applicationName)
        {
            return ostrik::ui::settingsFileFor (settingsOptions (applicationName));
        }

        int readSavedScale (const juce::File& file)
        {
            const auto settings = readSettings (file);
            const auto* value = settings != nullptr ? valueElement (*settings, percentKey) : nullptr;

            if (value == nullptr)
                return 0;

            // Only the exact texts: a number read leniently wraps or stops at the first letter.
            const auto text = value->getStringAttribute ("val");

            // Compares against the exact text, so " 100", "100.0" or "100x" all give 0.
            for (const int s : scales)
                if (text == juce::String (s))
                    return s;

            return 0;
        }

        bool writeSavedScale (const juce::File& file, int scale)
        {
            auto settings = readSettings (file);

            if (settings == nullptr)
                settings = std::make_unique<juce::XmlElement> ("PROPERTIES");

            auto* value = valueElement (*settings, percentKey);

            // Already stored as a plain attribute with no child XML value, so the file is left
            // untouched.
            if (value != nullptr && value->getNumChildElements() == 0
                && value->getStringAttribute ("val") == juce::String (scale))
                return true;

            if (value == nullptr)
            {
                value = settings->createNewChildElement ("VALUE");
                value->setAttribute ("name", percentKey);
            }

            // Drops any child XML value so that the val attribute is the element's only value.
            value->deleteAllChildElements();
            value->setAttribute ("val", scale);
            // No write is tried when the directory cannot be made; either failure gives false.
            return file.getParentDirectory().createDirectory() && settings->writeTo (file, {});
        }
    }

    Surface::Surface (std::unique_ptr<juce::Component> contentToOwn, const juce::String& applicationName,
                      const juce::Font& rowFont, std::function<void (int, int)> sizeRequest, Environment environmentToUse)
        : content (std::move (contentToOwn)),
          name ("Rescale-" + applicationName),
          font (rowFont),
          onSizeRequest (std::move (sizeRequest)),
          environment (std::move (environmentToUse))
    {
        jassert (content != nullptr);

        // The content's size at construction is taken as the design size that every scale
        // multiplies.
        contentWidth = content->getWidth();
        contentHeight = content->getHeight();
        addAndMakeVisible (*content);
        content->setTopLeftPosition (0, 0);
        content->addComponentListener (this);

        resizeButton.setWantsKeyboardFocus (false);
        resizeButton.onClick = [this] { toggleMenu(); };
        addAndMakeVisible (resizeButton);

        {
            // Only confirmedScale is set here; no size is requested until something calls
            // applyScale.
            const int saved = detail::readSavedScale (detail::settingsFile (name));
            // A missing or unreadable file gives 0, which falls back to 100.
            confirmedScale = isOfferedScale (saved) ? saved : 100;
        }

        startTimer (timerMs);
    }

    Surface::~Surface()
    {
        // Stops the timer first so no tick runs against a menu or content that is being torn down.
        stopTimer();
        removeMenu();
        content->removeComponentListener (this);
    }

    bool Surface::isOnScreen() const
    {
        if (environment.onScreen)
            return environment.onScreen();

        return isShowing() && getPeer() != nullptr;
    }

    double Surface::now() const
    {
        return environment.nowMs ? environment.nowMs() : juce::Time::getMillisecondCounterHiRes();
    }

    void Surface::requestSize (int scale)
    {
        const auto size = scaledSize (contentWidth, contentHeight, scale);
        onSizeRequest (size.getWidth(), size.getHeight());
    }

    void Surface::applyScale (int requested, bool save)
    {
        // The request is narrowed against the display the surface is on now.
        const int result = detail::chooseScale (requested, [this] (int s) { return scaleFits (s); });

        pendingScale = result;
        saveOnConfirm = save;
        // A new request needs its own extra tick of matching before it is confirmed.
        settleTick = false;
        // Kept as a wrapping 32-bit count; the unsigned subtraction in timerCallback stays correct
        // across the wrap.
        requestMs = (juce::uint32) (juce::int64) now();
        requestSize (result);
    }

    bool Surface::scaleFits (int scale) const
    {
        if (environment.fits)
            return environment.fits (scale);

        // Not yet on a display (or none at all, as when a build step makes the editor headless):
        // nothing to measure against.
        if (! isOnScreen())
            return true;

        const auto screenBounds = getScreenBounds();
        const auto& displays = juce::Desktop::getInstance().getDisplays().displays;

        // With nothing to measure, every scale counts as fitting.
        if (screenBounds.isEmpty() || displays.isEmpty())
            return true;

        juce::Array<juce::Rectangle<int>> totalAreas;

        for (const auto& display : displays)
            totalAreas.add (display.totalArea);

        const int index = detail::displayIndexFor (totalAreas, screenBounds);
        // What the host or the system already scales by: a surface 512 wide that covers 1024
        // screen pixels gives 2.0, so each scale counts double against the user area.
        const double ratio = getWidth() > 0 ? (double) screenBounds.getWidth() / getWidth() : 1.0;
        // The index is never -1 here, because the list of displays is not empty.
        return detail::fitsUserArea (displays.getReference (index).userArea, contentWidth, contentHeight, scale, ratio);
    }

    int Surface::scaleFromHostSize() const
    {
        auto* wrapper = getParentComponent();
        // The parent is the wrapper and its parent is the holder; without both, the host size is
        // unknown (0).
        auto* holder = wrapper != nullptr ? wrapper->getParentComponent() : nullptr;

        if (holder == nullptr || ! isOnScreen())
            return 0;

        const auto wrapperSize = wrapper->getLocalBounds();

        // The holder's area in the wrapper's coordinates divides out a transform that the
        // framework puts on the editor.
        const auto hostSize = hostSizeIsWrapperSize ? wrapperSize : wrapper->getLocalArea (holder, holder->getLocalBounds());

        return detail::scaleForHostSize (hostSize, wrapperSize, contentWidth, contentHeight);
    }

    void Surface::layoutContent()
    {
        // Guards the divisions below against a zero design size.
        if (contentWidth < 1 || contentHeight < 1)
            return;

        // The smaller of the two ratios keeps the aspect ratio, so a parent of the wrong shape
        // leaves an empty band.
        const float scale = juce::jmin ((float) getWidth() / (float) contentWidth, (float) getHeight() / (float) contentHeight);
        const auto transform = juce::AffineTransform::scale (scale);
        content->setTransform (transform);
        resizeButton.setTransform (transform);
        // Placed in design coordinates, 36 and 34 pixels in from the bottom-right corner, so the
        // shared transform scales the grip with the content.
        resizeButton.setBounds (contentWidth - 36, contentHeight - 34, 28, 28);
    }

    void Surface::resized()
    {
        layoutContent();
    }

    void Surface::componentMovedOrResized (juce::Component& component, bool, bool wasResized)
    {
        // The weak reference clears when the box is deleted, so menuBox is compared only while the
        // box still exists.
        if (menuBoxRef != nullptr && &component == menuBox.get())
        {
            placeMenuBox();
            return;
        }

        if (&component != content.get() || ! wasResized)
            return;

        if (content->getWidth() == contentWidth && content->getHeight() == contentHeight)
            return;

        contentWidth = content->getWidth();
        contentHeight = content->getHeight();
        removeMenu();
        // Restarts the interval so the next host check comes a full tick after the new request.
        startTimer (timerMs);

        // Reuses the pending request, else the current scale, else the confirmed one, and keeps
        // the pending request's save flag.
        const int scale = pendingScale != 0 ? pendingScale : (currentScale != 0 ? currentScale : confirmedScale);
        applyScale (scale, saveOnConfirm);
        layoutContent();
    }

    void Surface::saveScale (int scale) const
    {
        // Written at once: a failed write is silent.
        detail::writeSavedScale (detail::settingsFile (name), scale);
    }

    void Surface::timerCallback()
    {
        // A menu left open on a surface that is no longer shown is taken down.
        if (menuBoxRef != nullptr && ! isOnScreen())
        {
            removeMenu();
            startTimer (timerMs);
        }

        stepMenuFade();

        if (! isOnScreen())
            return;

        const int hostScale = scaleFromHostSize();

        if (pendingScale == 0)
        {
            // With nothing requested, the surface simply follows any size the host sets itself.
            if (hostScale != 0)
                currentScale = hostScale;
        }
        else if (hostScale == pendingScale)
        {
            // One more tick for the host to settle before the size counts as adopted.
            if (! settleTick)
            {
                settleTick = true;
                return;
            }

            currentScale = confirmedScale = hostScale;
            pendingScale = 0;

            if (saveOnConfirm)
                saveScale (currentScale);

            saveOnConfirm = false;
        }
        else
        {
            // A mismatch resets the extra tick, so a confirmation needs two matching ticks in a
            // row.
            settleTick = false;

            if ((juce::uint32) (juce::int64) now() - requestMs < giveUpMs)
                return;

            // The host did not adopt the size: follow what it has, and save nothing.
            pendingScale = 0;
            saveOnConfirm = false;

            // A recognised host size is adopted and asked for again; otherwise the last known
            // scale is asked for again.
            if (hostScale != 0)
            {
                currentScale = hostScale;
                requestSize (hostScale);
            }
            else if (currentScale != 0)
            {
                requestSize (currentScale);
            }
        }

        // When the display no longer fits the current scale, it is narrowed once without saving.
        // shrunk stops this repeating until the scale fits again. 75 is the floor, so it is never
        // narrowed.
        if (currentScale > 75 && ! shrunk && ! scaleFits (currentScale))
        {
            shrunk = true;
            closeMenu();
            applyScale (currentScale, false);
        }
        else if (currentScale != 0 && scaleFits (currentScale))
        {
            shrunk = false;
        }
    }
}
