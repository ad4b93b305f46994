/*
 * Builds the about panel: a title label, a transparent close button covering the whole panel and a
 * site link, added in that order so the link sits on top, all over a painted logo card. A click on
 * the close button hides the panel through buttonClicked. A click on the link goes to the opener
 * given at construction, and the default constructor's opener launches the system browser.
 */
#include "WelcomeGUI.h"

#include "../resources/Resources.h"

#include "PluginIdentity.h"

WelcomeGUI::WebSiteLink::WebSiteLink (const juce::String& shownText, const juce::URL& address, LinkOpener openLink)
    : juce::HyperlinkButton (shownText, address),
      opener (std::move (openLink))
{
}

void WelcomeGUI::WebSiteLink::clicked()
{
    // An empty opener or an address that is not well formed turns the click into nothing.
    if (opener != nullptr && getURL().isWellFormed())
        opener (getURL());
}

//==================================================================================================
juce::String WelcomeGUI::titleText()
{
    // For version 2.1 this gives the product name followed by " v2.1".
    return juce::String (PluginIdentity::productName) + " v" + juce::String (PluginIdentity::versionMajor) + "." +
           juce::String (PluginIdentity::versionMinor);
}

juce::URL WelcomeGUI::webSiteAddress() { return juce::URL (PluginIdentity::website); }

WelcomeGUI::WelcomeGUI()
    : WelcomeGUI ([] (const juce::URL& address) { address.launchInDefaultBrowser(); })
{
}

WelcomeGUI::WelcomeGUI (LinkOpener openLink)
    : labelTitle ("labelTitle", titleText()),
      closeButton ("closeButton"),
      webSiteLink (webSiteAddress().getDomain(), webSiteAddress(), std::move (openLink))
{
    labelTitle.setFont (juce::Font (18.0f, juce::Font::plain));
    labelTitle.setJustificationType (juce::Justification::centred);
    labelTitle.setEditable (false, false, false);
    labelTitle.setColour (juce::Label::textColourId, juce::Colour (0xfffcfcfc));
    labelTitle.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    labelTitle.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    addAndMakeVisible (labelTitle);

    // An invisible button over the whole panel, above the title: every click but one on the link
    // hides the panel.
    closeButton.setButtonText ({});
    closeButton.setConnectedEdges (juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight |
                                   juce::Button::ConnectedOnTop | juce::Button::ConnectedOnBottom);
    closeButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00ffffff));
    closeButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00ffffff));
    closeButton.addListener (this);
    addAndMakeVisible (closeButton);

    webSiteLink.setTooltip (webSiteAddress().toString (false));
    webSiteLink.setColour (juce::HyperlinkButton::textColourId, juce::Colour (0xffe10035));
    addAndMakeVisible (webSiteLink);

    logoCardImage = Resources::image (ResourceNames::logoCard);

    setSize (panelWidth, panelHeight);
    // The destructor detaches this look-and-feel from the button again.
    closeButton.setLookAndFeel (&transparentButtonLookAndFeel);
    webSiteLink.setFont (juce::Font (14.0f), true, juce::Justification::horizontallyCentred);
}

WelcomeGUI::~WelcomeGUI() { closeButton.setLookAndFeel (nullptr); }

//==================================================================================================
void WelcomeGUI::paint (juce::Graphics& g)
{
    // Images take the current colour's opacity: the card shows at 75 %, and nothing else is
    // painted, so the editor around it stays as it is.
    g.setColour (juce::Colours::black.withAlpha (cardOpacity));
    // The whole image is scaled into the 220 x 280 card rectangle at (111, 76).
    g.drawImage (logoCardImage, cardX, cardY, cardWidth, cardHeight, 0, 0, logoCardImage.getWidth(),
                 logoCardImage.getHeight());
}

void WelcomeGUI::resized()
{
    labelTitle.setBounds (133, 130, 175, 52);
    // The button spans the full 556 x 503 panel, so any click that misses the link lands on it.
    closeButton.setBounds (0, 0, 556, 503);
    webSiteLink.setBounds (138, 314, 168, 22);
}

void WelcomeGUI::buttonClicked (juce::Button* button)
{
    // Hiding keeps the component and its children alive, so setVisible (true) shows the panel
    // again unchanged.
    if (button == &closeButton)
        setVisible (false);
}
