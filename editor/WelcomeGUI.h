#pragma once

#include "../lookandfeel/ControlLookAndFeels.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The about panel: a 556 x 503 overlay over the whole editor showing the product's name and
    version on the maker's logo card, drawn at 75 % opacity over the undimmed editor, with a link to
    the maker's web site. A click anywhere on the panel but on the link hides it. The panel holds no
    settings and does not talk to the processor.
*/
class WelcomeGUI : public juce::Component, public juce::Button::Listener
{
public:
    /** What a click on the link does with its address. */
    using LinkOpener = std::function<void (const juce::URL&)>;

    /** The link opens the address in the system's default browser. */
    WelcomeGUI();

    /** The link hands its address to openLink instead (nothing happens if it is empty). */
    explicit WelcomeGUI (LinkOpener openLink);

    ~WelcomeGUI() override;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void buttonClicked (juce::Button* button) override;

    static constexpr int panelWidth = 556;
    static constexpr int panelHeight = 503;

    /** Where the logo card is drawn, and the opacity it is drawn with. */
    static constexpr int cardX = 111, cardY = 76, cardWidth = 220, cardHeight = 280;
    static constexpr float cardOpacity = 0.75f;

    /** The title on the card: product name and version. */
    static juce::String titleText();

    /** The maker's web site: the link's target and tooltip; its host name is the link's text. */
    static juce::URL webSiteAddress();

private:
    /** A hyperlink whose click goes to the panel's opener. */
    class WebSiteLink : public juce::HyperlinkButton
    {
    public:
        WebSiteLink (const juce::String& shownText, const juce::URL& address, LinkOpener openLink);

    protected:
        void clicked() override;
        void clicked (const juce::ModifierKeys&) override { clicked(); }

    private:
        LinkOpener opener;
    };

    AltLookAndFeel_transparentButton transparentButtonLookAndFeel;
    juce::Image logoCardImage;

    // Children, in creation (and stacking) order, declared after the look-and-feel so that they go
    // before it.
    juce::Label labelTitle;
    juce::TextButton closeButton;
    WebSiteLink webSiteLink;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WelcomeGUI)
};
