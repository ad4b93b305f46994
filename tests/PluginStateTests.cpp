/*
 * Exercises saving and restoring the processor's state. A block holds an 8 byte header (a magic,
 * then a little-endian length), the XML text and a trailing zero byte. These tests pin the exact
 * default document, the round trip of every value, how element text becomes floats, integers,
 * flags and colours, the name and depth limits, and host reporting. They also require that refused
 * or damaged blocks change nothing and raise no refresh flag. The process-wide SceneRegistry
 * window settings are written into every block, so the fixture resets them around each test.
 */
#include "PluginStateSupport.h"
#include "engine/StateBlock.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <memory>

namespace
{
/** A Gain of 0.3 whose text sits inside enough elements to nest the document `depth` deep. */
std::string gainNested (int depth)
{
    // Root and Gain are the first two levels and each <a> adds one, so depth 4 gives
    // <Root><Gain><a><a>0.3</a></a></Gain></Root>.
    std::string xml = "<Root><Gain>";
    for (int i = 2; i < depth; ++i)
        xml += "<a>";
    xml += "0.3";
    for (int i = 2; i < depth; ++i)
        xml += "</a>";
    return xml + "</Gain></Root>";
}

// Lowering both refresh flags lets a test see whether a restore raised them.
void clearFlags (CorvaneAudioProcessor& p)
{
    p.guiNeedsRefresh = false;
    p.sceneNeedsRefresh = false;
}

// The label mixes markup characters, both quote kinds, multi-byte UTF-8, a tab, a CR LF pair and a
// trailing space, to test escaping and exact recovery of the text.
const juce::String unusualLabel = juce::String (juce::CharPointer_UTF8 (
    "Drums & <Bass> \"one\" 'two' \xc3\xbc\xc3\x9f \xe6\x9d\xb1\xe4\xba\xac \xf0\x9f\x8e\xa7\n\ttab\r\nend "));

/** Every saved value away from its default. */
void setUnusualValues (CorvaneAudioProcessor& p)
{
    // Index 4 is Gain, 0 to 3 are Azi, Ele, Dist and Width, and 5 is widgetIsVisible, which is the
    // order the reporting test below relies on.
    p.setParameter (4, 0.3f);
    p.setParameter (0, 0.61f);
    p.setParameter (1, 0.125f);
    p.setParameter (2, 0.77f);
    p.setParameter (3, 0.05f);
    p.idxGUI = 1;
    p.setOutputConfiguration (0);
    p.setDistanceAttenuationFactor (4);
    auto& scene = SceneRegistry::instance();
    scene.transparentWindowX = -250;
    scene.transparentWindowY = 1200;
    scene.transparentWindowWidth = 777;
    scene.transparentWindowHeight = 401;
    scene.transparentWindowIsVisible = true;
    scene.transparentWindowShowAllWidgetLabels = false;
    // An alpha of zero gives a colour whose hex form has leading zeros to drop, so it is saved as
    // "ff".
    p.setWidgetColour (juce::Colour (0x000000ffu));
    p.setParameter (5, 0.0f);
    p.setWidgetLabel (unusualLabel);
    // Configuration 13 is set last; a restore of it must bring back 8 sources.
    p.setInputConfiguration (13);
}

// The exact text of a new instance's document: fixed element order, no declaration and no
// whitespace. Any change to how the processor saves breaks this comparison.
const char* const defaultDocument =
    "<Root><Gain>0.9</Gain><Azi>0.5</Azi><Ele>0.5</Ele><Dist>0.25</Dist><Width>0</Width>"
    "<idxGUI>0</idxGUI><idxOutputConfig>1</idxOutputConfig><idxDistAttenuationFactor>0</idxDistAttenuationFactor>"
    "<transparentWindowX>100</transparentWindowX><transparentWindowY>100</transparentWindowY>"
    "<transparentWindowWidth>535</transparentWindowWidth><transparentWindowHeight>320</transparentWindowHeight>"
    "<transparentWindowIsVisible>0</transparentWindowIsVisible>"
    "<transparentWindowShowAllWidgetLabels>1</transparentWindowShowAllWidgetLabels>"
    "<widgetColour>ff0b72f2</widgetColour><widgetIsVisible>1</widgetIsVisible><widgetLabel></widgetLabel>"
    "<inputConfigID>-1</inputConfigID></Root>";
}   // namespace

/** The process-wide scene settings are part of every block: each test starts from and leaves
    the defaults. */
class PluginState : public ::testing::Test
{
protected:
    // SceneRegistry is a single process-wide instance, so without these resets a test would
    // inherit the window settings of the one before.
    void SetUp() override { resetSceneSettings(); }
    void TearDown() override { resetSceneSettings(); }
};

TEST_F (PluginState, ANewInstanceWritesTheWrappedDefaultDocument)
{
    CorvaneAudioProcessor p;
    const auto block = saved (p);
    const auto* bytes = static_cast<const unsigned char*> (block.getData());

    // Eight header bytes plus the trailing zero, so anything larger holds at least one byte of
    // text.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::string (reinterpret_cast<const char*> (bytes), 4), "VC2!");
    // The length counts only the text, leaving out the 8 header bytes and the trailing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);
    EXPECT_EQ (documentText (block), defaultDocument);
}

TEST_F (PluginState, SavingANewInstanceAndRestoringItIntoAnotherChangesNothingButRaisesBothFlags)
{
    CorvaneAudioProcessor source, target;
    const auto block = saved (source);
    // The flags are cleared before taking the reference block, so the restore alone must raise
    // them.
    clearFlags (target);
    const auto before = saved (target);
    // Pending encoder settings are applied first, so encoderBefore holds the encoders' settled
    // targets.
    target.applyPendingEncoderSettings();
    const auto encoderBefore = target.encoders;

    // Restoring a default block over a default instance changes no value, yet both flags are still
    // raised.
    restore (target, block);

    EXPECT_TRUE (target.guiNeedsRefresh.load());
    EXPECT_TRUE (target.sceneNeedsRefresh.load());
    EXPECT_EQ (saved (target), before);
    EXPECT_EQ (target.inputConfigID.load(), -1);
    EXPECT_EQ (target.numSources.load(), 2);
    EXPECT_EQ (target.activeChannelCount.load(), 2);
    // After the restore is applied, the encoder targets must match those from before.
    target.applyPendingEncoderSettings();
    for (size_t i = 0; i < target.encoders.size(); ++i)
        for (size_t c = 0; c < 4; ++c)
            EXPECT_EQ (target.encoders[i].target[c], encoderBefore[i].target[c]) << i << " " << c;
}

TEST_F (PluginState, EveryValueSurvivesARoundTrip)
{
    juce::MemoryBlock block;
    {
        // The source is destroyed inside this scope before anything is restored.
        CorvaneAudioProcessor source;
        setUnusualValues (source);
        block = saved (source);
    }
    const auto text = documentText (block);
    EXPECT_TRUE (text.contains ("<widgetColour>ff</widgetColour>"));
    EXPECT_TRUE (text.contains ("Drums &amp; &lt;Bass&gt;"));
    // The label's CR and LF must be written escaped, since neither character may appear in the
    // saved text.
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    EXPECT_FALSE (text.contains ("<?xml"));

    // Without this reset the source's window settings would still sit in the shared registry, and
    // the scene checks would pass without any restore.
    resetSceneSettings();
    CorvaneAudioProcessor p;
    restore (p, block);

    EXPECT_EQ (p.getParameter (4), 0.3f);
    EXPECT_EQ (p.getParameter (0), 0.61f);
    EXPECT_EQ (p.getParameter (1), 0.125f);
    EXPECT_EQ (p.getParameter (2), 0.77f);
    EXPECT_EQ (p.getParameter (3), 0.05f);
    EXPECT_EQ (p.getParameter (5), 0.0f);
    EXPECT_EQ (p.idxGUI.load(), 1);
    EXPECT_EQ (p.idxOutputConfig.load(), 0);
    EXPECT_EQ (p.idxDistAttenuationFactor.load(), 4);
    const auto& scene = SceneRegistry::instance();
    EXPECT_EQ (scene.transparentWindowX.load(), -250);
    EXPECT_EQ (scene.transparentWindowY.load(), 1200);
    EXPECT_EQ (scene.transparentWindowWidth.load(), 777);
    EXPECT_EQ (scene.transparentWindowHeight.load(), 401);
    EXPECT_TRUE (scene.transparentWindowIsVisible.load());
    EXPECT_FALSE (scene.transparentWindowShowAllWidgetLabels.load());
    EXPECT_EQ (p.getWidgetColour().getARGB(), 0x000000ffu);
    // Parameter 5 set to 0.0 comes back as widgetIsVisible 0.
    EXPECT_EQ (p.widgetIsVisible.load(), 0);
    EXPECT_EQ (p.getWidgetLabel(), unusualLabel);
    EXPECT_EQ (p.inputConfigID.load(), 13);
    EXPECT_EQ (p.numSources.load(), 8);
    EXPECT_EQ (p.activeChannelCount.load(), 8);
    // Saving the restored instance must reproduce the block byte for byte.
    EXPECT_EQ (saved (p), block);
}

TEST_F (PluginState, LabelsOfAnyLengthAndOfOnlySpacesSurvive)
{
    // A label of only spaces, a 240000 character label full of markup characters, and an empty
    // one; the target starts with a different label, so even the empty one must overwrite it.
    for (const auto& label : { juce::String ("   "), juce::String::repeatedString ("a&b<c>", 40000), juce::String() })
    {
        CorvaneAudioProcessor source, target;
        source.setWidgetLabel (label);
        target.setWidgetLabel ("something else");
        restore (target, saved (source));
        EXPECT_EQ (target.getWidgetLabel(), label);
    }
}

TEST_F (PluginState, ColoursAreWrittenAsLowerCaseHexWithoutLeadingZeros)
{
    struct Case
    {
        juce::uint32 argb;
        const char* text;
    };
    // Lower-case digits with leading zeros dropped: 0x0a0b0c0d becomes "a0b0c0d", and colour 0
    // becomes "0".
    for (auto c : { Case { 0xff0b72f2u, "ff0b72f2" }, Case { 0x000000ffu, "ff" }, Case { 0u, "0" },
                    Case { 0x0a0b0c0du, "a0b0c0d" }, Case { 0x80ABCDEFu, "80abcdef" } })
    {
        CorvaneAudioProcessor source, target;
        source.setWidgetColour (juce::Colour (c.argb));
        const auto block = saved (source);
        EXPECT_TRUE (documentText (block).contains (juce::String ("<widgetColour>") + c.text + "</widgetColour>"))
            << c.text;
        restore (target, block);
        EXPECT_EQ (target.getWidgetColour().getARGB(), c.argb) << c.text;
    }
}

TEST_F (PluginState, TagsAreMatchedIgnoringLetterCase)
{
    CorvaneAudioProcessor source;
    setUnusualValues (source);
    const auto block = saved (source);

    auto text = documentText (block);
    for (const char* tag :
         { "Gain", "Azi", "Ele", "Dist", "Width", "idxGUI", "idxOutputConfig", "idxDistAttenuationFactor",
           "transparentWindowX", "transparentWindowY", "transparentWindowWidth", "transparentWindowHeight",
           "transparentWindowIsVisible", "transparentWindowShowAllWidgetLabels", "widgetColour", "widgetIsVisible",
           "widgetLabel", "inputConfigID" })
    {
        const juce::String name (tag);
        // Tags of even length become upper case and odd ones lower case: "Gain" becomes "GAIN" and
        // "Azi" becomes "azi", so both directions are tested.
        const auto changed = name.length() % 2 == 0 ? name.toUpperCase() : name.toLowerCase();
        text = text.replace ("<" + name + ">", "<" + changed + ">").replace ("</" + name + ">", "</" + changed + ">");
    }
    // Confirms the replacements took effect, so the restore really reads changed tags.
    ASSERT_FALSE (text.contains ("<Gain>"));

    resetSceneSettings();
    CorvaneAudioProcessor target;
    // The root tag's case is changed as well; the restored instance must save the same block as
    // the source.
    restore (target, wrapped (text.replace ("Root", "rOOT")));
    EXPECT_EQ (saved (target), block);
}

TEST_F (PluginState, ABlockWithOnlyDistanceZeroMovesTheInstanceStraightUp)
{
    CorvaneAudioProcessor p;
    clearFlags (p);
    // A document holding nothing but a distance of 0 must restore.
    restore (p, wrapped ("<Root><Dist>0.0</Dist></Root>"));

    EXPECT_EQ (p.getParameter (2), 0.0f);
    // Distance 0 sets nearElevation to 1, and encoder 0 then points straight up, while the saved
    // Ele stays at its default of 0.5.
    EXPECT_EQ (p.nearElevation.load(), 1.0f);
    p.applyPendingEncoderSettings();
    EXPECT_NEAR (p.encoders[0].sinElevation, 1.0, 1.0e-6);
    EXPECT_TRUE (p.guiNeedsRefresh.load());
    EXPECT_TRUE (p.sceneNeedsRefresh.load());
    // Only the Dist element differs from the default document, and 0.0 is written back as "0".
    EXPECT_EQ (documentText (saved (p)),
               juce::String (defaultDocument).replace ("<Dist>0.25</Dist>", "<Dist>0</Dist>"));
}

TEST_F (PluginState, InputConfigurationIsRestoredWithItsSourceCount)
{
    struct Case
    {
        int before;
        const char* text;
        int id;
        int sources;
        int active;
    };
    // Id 0 has 2 sources but 1 active channel; the unknown id 99 is kept but falls back to 2
    // sources; "4.9" is truncated to id 4, which has 6 sources.
    for (auto c : { Case { -1, "13", 13, 8, 8 }, Case { 13, "0", 0, 2, 1 }, Case { 13, "-1", -1, 2, 2 },
                    Case { 2, "99", 99, 2, 2 }, Case { -1, "4.9", 4, 6, 6 } })
    {
        CorvaneAudioProcessor p;
        // A before value of -1 keeps the new instance's default, which is -1 itself.
        if (c.before != -1)
            p.setInputConfiguration (c.before);
        restore (p, wrapped (juce::String ("<Root><inputConfigID>") + c.text + "</inputConfigID></Root>"));
        EXPECT_EQ (p.inputConfigID.load(), c.id) << c.text;
        EXPECT_EQ (p.numSources.load(), c.sources) << c.text;
        EXPECT_EQ (p.activeChannelCount.load(), c.active) << c.text;
    }

    CorvaneAudioProcessor p;
    restore (p, wrapped ("<Root><inputConfigID>13</inputConfigID></Root>"));
    EXPECT_STREQ (InputConfigurations::byId (p.inputConfigID).name, "8.0 - L R C Ls Rs Cs Sl Sr");
    EXPECT_EQ (InputConfigurations::listPositionForId (p.inputConfigID), 12);
}

TEST_F (PluginState, MissingElementsKeepTheirValuesAndUnknownOnesAreIgnored)
{
    CorvaneAudioProcessor reference, p;
    // Unknown elements, an attribute, a similar name (Gains), an empty element, a comment and
    // stray text must all be tolerated without being refused.
    restore (p, wrapped ("<Root><Unknown>5</Unknown><Gain attribute=\"x\">0.5</Gain><Gains>0.1</Gains>"
                         "<Empty/><!-- a note --><idxGUI><b>1</b></idxGUI>text between</Root>"));
    EXPECT_EQ (p.getParameter (4), 0.5f);
    EXPECT_EQ (p.idxGUI.load(), 1);   // the whole text content counts, also inside children

    // Once the two known changes are undone, the block must equal a fresh instance's, so nothing
    // else was touched.
    p.setParameter (4, reference.getParameter (4));
    p.idxGUI = 0;
    EXPECT_EQ (saved (p), saved (reference));
}

TEST_F (PluginState, NumbersAreReadAsTheyStartAndNonFiniteParametersKeepTheirValue)
{
    struct Case
    {
        std::string text;
        float gain;
    };
    // Non-finite or out-of-range text leaves the gain at this value, which is set before each
    // restore.
    const float kept = 0.42f;
    const auto tiny = "0." + std::string (400, '0') + "1";
    const auto huge = "1" + std::string (400, '0');
    // Text is read from its start as far as it forms a number: " 0.5" skips the space, "1,5" stops
    // at the comma (1), and text without a number gives 0. Results too small for a float give 0,
    // while results beyond float range or non-finite keep 0.42; "1e39" is already too large.
    // Exponents combine before the range check: huge + "e-1000" is 1e-600, giving 0, and tiny +
    // "e401" is exactly 1.
    for (const auto& c : { Case { "0.75", 0.75f },
                           Case { " 0.5", 0.5f },
                           Case { "+0.25", 0.25f },
                           Case { "-3", -3.0f },
                           Case { "1.5e-1", 0.15f },
                           Case { "0.2xyz", 0.2f },
                           Case { "1,5", 1.0f },
                           Case { "abc", 0.0f },
                           Case { "", 0.0f },
                           Case { "+-1", 0.0f },
                           Case { "1e-999", 0.0f },
                           Case { tiny, 0.0f },
                           Case { "1e39", kept },
                           Case { "nan", kept },
                           Case { "-NaN", kept },
                           Case { "inf", kept },
                           Case { "-infinity", kept },
                           Case { "1e999", kept },
                           Case { "-1e999", kept },
                           Case { "1e99999999999999999999", kept },
                           Case { huge, kept },
                           Case { "-" + huge + "e-300", kept },
                           Case { huge + "e-1000", 0.0f },
                           Case { tiny + "e401", 1.0f },
                           Case { tiny + "e1000", kept } })
    {
        CorvaneAudioProcessor p;
        p.setParameter (4, kept);
        restore (p, wrapped ("<Root><Gain>" + c.text + "</Gain></Root>"));
        EXPECT_EQ (p.getParameter (4), c.gain) << c.text;
    }
}

TEST_F (PluginState, IntegersAreTruncatedTowardZeroAndHeldInRange)
{
    struct Case
    {
        const char* text;
        int value;
    };
    // Truncation goes toward zero, so -3.9 becomes -3, and results are clamped to int's range:
    // "2147483648", "1e20" and "inf" give INT_MAX, while "nan" and non-numbers give 0.
    for (auto c : { Case { "3", 3 }, Case { "3.9", 3 }, Case { "-3.9", -3 }, Case { "abc", 0 }, Case { "nan", 0 },
                    Case { "2147483647", INT_MAX }, Case { "2147483648", INT_MAX }, Case { "1e20", INT_MAX },
                    Case { "inf", INT_MAX }, Case { "-1e20", INT_MIN }, Case { "-inf", INT_MIN },
                    Case { "99999999999999999999999999999999999999999999999999999999", INT_MAX } })
    {
        CorvaneAudioProcessor p;
        // The same text goes to a processor field and a scene registry field, showing both read
        // integers the same way.
        restore (p, wrapped (juce::String ("<Root><idxGUI>") + c.text + "</idxGUI><transparentWindowX>" + c.text +
                             "</transparentWindowX></Root>"));
        EXPECT_EQ (p.idxGUI.load(), c.value) << c.text;
        EXPECT_EQ (SceneRegistry::instance().transparentWindowX.load(), c.value) << c.text;
    }
}

TEST_F (PluginState, TheTwoSceneFlagsReadTheirTextTheirOwnWay)
{
    // Visibility is "the number is not 0", show-all-labels "the leading integer is not 0".
    struct Case
    {
        const char* text;
        bool visible;
        bool showAll;
    };
    // "0.5" is not 0, so the window is visible, but its leading integer is 0, so labels are
    // hidden; "nan" shows the same split, "-0" reads as 0 for both, and 4294967296 does not read
    // as 0.
    for (auto c :
         { Case { "0", false, false }, Case { "1", true, true }, Case { "0.5", true, false }, Case { "-2", true, true },
           Case { "abc", false, false }, Case { "00", false, false }, Case { " 7", true, true },
           Case { "nan", true, false }, Case { "4294967296", true, true }, Case { "-0", false, false } })
    {
        auto& scene = SceneRegistry::instance();
        // Each flag starts as the opposite of the expected result, so a restore that skipped the
        // element would fail.
        scene.transparentWindowIsVisible = ! c.visible;
        scene.transparentWindowShowAllWidgetLabels = ! c.showAll;
        CorvaneAudioProcessor p;
        restore (p, wrapped (juce::String ("<Root><transparentWindowIsVisible>") + c.text +
                             "</transparentWindowIsVisible>" + "<transparentWindowShowAllWidgetLabels>" + c.text +
                             "</transparentWindowShowAllWidgetLabels></Root>"));
        EXPECT_EQ (scene.transparentWindowIsVisible.load(), c.visible) << c.text;
        EXPECT_EQ (scene.transparentWindowShowAllWidgetLabels.load(), c.showAll) << c.text;
    }
}

TEST_F (PluginState, ColourTextIsReadAsItsHexadecimalDigits)
{
    struct Case
    {
        const char* text;
        juce::uint32 argb;
    };
    // Characters other than hex digits are skipped and only the last eight digits count:
    // "0xFF00ff00" keeps FF00ff00 after dropping the x and the leading 0, and "123456789" drops
    // its first digit.
    for (auto c : { Case { "0xFF00ff00", 0xff00ff00u }, Case { "ff", 0x000000ffu }, Case { "xyz", 0u },
                    Case { " ff-0b-72-f2 ", 0xff0b72f2u }, Case { "123456789", 0x23456789u } })
    {
        CorvaneAudioProcessor p;
        restore (p, wrapped (juce::String ("<Root><widgetColour>") + c.text + "</widgetColour></Root>"));
        EXPECT_EQ (p.getWidgetColour().getARGB(), c.argb) << c.text;
    }
}

namespace
{
/** Root, then pairs of an unknown element and a Gain, then a Gain of 0.33: 2 * pairs + 2 names. */
juce::String manyChildren (int pairs)
{
    // The last Gain, 0.33, comes after every other one and wins because children are read in
    // order; the document has 2 x pairs + 2 element names, counting Root and the final Gain.
    juce::MemoryOutputStream xml;
    xml << "<Root>";
    for (int i = 0; i < pairs; ++i)
        xml << "<Unknown" << i << ">" << i << "</Unknown" << i << "><Gain>" << (i % 100) / 100.0 << "</Gain>";
    xml << "<Gain>0.33</Gain></Root>";
    return xml.toString();
}
}   // namespace

TEST_F (PluginState, ThousandsOfChildrenAreReadInOrderUpToTheLimit)
{
    // The first pair count stays within StateBlock::maxNames and the second goes beyond it; the
    // whole block is then refused, so the gain keeps its default of 0.9 and no flag is raised.
    for (int pairs : { (StateBlock::maxNames - 2) / 2, StateBlock::maxNames / 2 })
    {
        const bool withinLimit = 2 * pairs + 2 <= StateBlock::maxNames;
        CorvaneAudioProcessor p;
        clearFlags (p);
        restore (p, wrapped (manyChildren (pairs)));
        EXPECT_EQ (p.getParameter (4), withinLimit ? 0.33f : 0.9f) << pairs;
        EXPECT_EQ (p.guiNeedsRefresh.load(), withinLimit) << pairs;
    }
}

namespace
{
struct DamagedBlock
{
    const char* what;
    juce::MemoryBlock block;
};

// The block is taken by value, so the caller's copy stays intact and only the returned one has the
// changed byte.
juce::MemoryBlock withByte (juce::MemoryBlock block, size_t index, char value)
{
    block[(int) index] = value;
    return block;
}

// A copy of the block's first size bytes.
juce::MemoryBlock firstBytes (const juce::MemoryBlock& block, size_t size)
{
    return juce::MemoryBlock (block.getData(), size);
}

std::vector<DamagedBlock> damagedBlocks (const juce::MemoryBlock& valid)
{
    // The root is deliberately left unclosed, so each caller adds its own ending.
    const std::string root = "<Root><Gain>0.3</Gain>";
    // Puts the label inside widgetLabel and closes the root, so only the label's bytes are at
    // fault.
    const auto labelled = [&] (const std::string& label)
    {
        const auto xml = root + "<widgetLabel>" + label + "</widgetLabel></Root>";
        return blockWith (xml, (int) xml.size());
    };

    // 100000 elements opened and never closed.
    std::string deep = "<Root>";
    for (int i = 0; i < 100000; ++i)
        deep += "<a>";

    // One level past StateBlock::maxDepth; the maximum depth itself must still restore, as in the
    // length test below.
    const auto justTooDeep = gainNested (StateBlock::maxDepth + 1);

    // Bytes 4 to 7 are the little-endian length, so 0x80 in byte 7 sets its sign bit. The cases
    // cover the header, the length, truncation, bad UTF-8, bad XML structure, document types, bad
    // entity and character references, bad attributes, unclosed comments and CDATA, and depth.
    return {
        { "empty", juce::MemoryBlock() },
        { "only the header", firstBytes (valid, 8) },
        { "one byte of text", blockWith ("<", 1) },
        { "wrong magic", withByte (valid, 0, 'W') },
        { "length 0", withByte (withByte (withByte (withByte (valid, 4, 0), 5, 0), 6, 0), 7, 0) },
        { "negative length", withByte (valid, 7, (char) 0x80) },
        { "length -1", withByte (withByte (withByte (withByte (valid, 4, (char) 0xff), 5, (char) 0xff), 6, (char) 0xff),
                                 7, (char) 0xff) },
        { "cut short", firstBytes (valid, valid.getSize() / 2) },
        { "zero byte inside the text", withByte (valid, 40, 0) },
        { "invalid UTF-8", labelled ("\xff") },
        { "overlong UTF-8", labelled ("\xc0\x80") },
        { "UTF-16 surrogate in UTF-8", labelled ("\xed\xa0\x80") },
        { "truncated UTF-8", labelled ("\xe2\x82") },
        { "beyond U+10FFFF", labelled ("\xf4\x90\x80\x80") },
        { "unclosed root", blockWith (root, (int) root.size()) },
        { "mismatched nesting", blockWith (root + "<Ele>", (int) root.size() + 5) },
        { "text before the root", blockWith ("x" + root + "</Root>", (int) root.size() + 8) },
        { "no root", blockWith ("  <!-- nothing -->  ", 20) },
        { "document type with entities",
          blockWith ("<!DOCTYPE r [<!ENTITY a \"&a;&a;\">]>" + root + "&a;</Root>", 100) },
        { "undeclared entity", labelled ("&foo;") },
        { "entity without semicolon", labelled ("&amp") },
        { "entity of markup", labelled ("&<a>;") },
        { "character reference 0", labelled ("&#0;") },
        { "character reference to a surrogate", labelled ("&#xD800;") },
        { "character reference beyond U+10FFFF", labelled ("&#1114112;") },
        { "character reference too long", labelled ("&#x00000000041;") },
        { "attribute without quotes", blockWith ("<Root a=b>" + root.substr (6) + "</Root>", 100) },
        { "attribute with markup", blockWith ("<Root a=\"<\">" + root.substr (6) + "</Root>", 100) },
        { "unclosed comment", blockWith (root + "<!-- </Root>", 100) },
        { "unclosed CDATA", blockWith (root + "<![CDATA[ </Root>", 100) },
        { "processing instruction before text in an element", blockWith (root + "<Ele><?pi?>0.2</Ele></Root>", 100) },
        { "space after <", blockWith (root + "< Ele>1</Ele></Root>", 100) },
        { "100000 levels deep", blockWith (deep, (int) deep.size()) },
        { "one level too deep", blockWith (justTooDeep, (int) justTooDeep.size()) },
    };
}
}   // namespace

TEST_F (PluginState, ADamagedBlockChangesNothingAndRaisesNoFlag)
{
    CorvaneAudioProcessor source;
    // A valid default block serves as the raw material that the damaged variants are made from.
    const auto valid = saved (source);

    for (const auto& damaged : damagedBlocks (valid))
    {
        CorvaneAudioProcessor p;
        // Unusual values show that a damaged block neither falls back to defaults nor applies any
        // value it holds; for example, "unclosed root" contains Gain 0.3, which must not be
        // applied.
        setUnusualValues (p);
        clearFlags (p);
        const auto before = saved (p);

        restore (p, damaged.block);

        // The instance must save the same bytes as before the restore.
        EXPECT_EQ (saved (p), before) << damaged.what;
        EXPECT_FALSE (p.guiNeedsRefresh.load()) << damaged.what;
        EXPECT_FALSE (p.sceneNeedsRefresh.load()) << damaged.what;
    }
}

namespace
{
/** What a host's wrapper hears from the processor: the last value reported per parameter. */
struct ReportedValues : juce::AudioProcessorListener
{
    // Stores the last value reported per index for 0 to 5, and counts every report, including
    // other indices.
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (index >= 0 && index < 6)
            values[(size_t) index] = value;
        ++reports;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    // -1 marks a parameter that was never reported, so a missing report fails the comparison.
    std::array<float, 6> values { -1, -1, -1, -1, -1, -1 };
    int reports = 0;
};
}   // namespace

TEST_F (PluginState, ARestoreReportsEveryParameterValueToTheHost)
{
    // Hosts cache parameter values; after a restore each must hear the restored one, including
    // values the block leaves as they were and values outside 0..1, which are kept as given.
    struct Case
    {
        const char* what;
        const char* document;
        std::array<float, 6> reported;
    };
    // The reported array is ordered by index: Azi, Ele, Dist, Width, Gain, widgetIsVisible;
    // defaults of 0.5, 0.5, 0.25, 0, 0.9 and 1 must still be reported, and Azi 1.5 is kept out of
    // range.
    const Case cases[] = {
        { "every value",
          "<Root><Gain>0.25</Gain><Azi>0.125</Azi><Ele>0.75</Ele><Dist>0.5</Dist><Width>1</Width>"
          "<widgetIsVisible>0</widgetIsVisible></Root>",
          { 0.125f, 0.75f, 0.5f, 1.0f, 0.25f, 0.0f } },
        { "only the azimuth", "<Root><Azi>1.5</Azi></Root>", { 1.5f, 0.5f, 0.25f, 0.0f, 0.9f, 1.0f } },
        { "no children", "<Root/>", { 0.5f, 0.5f, 0.25f, 0.0f, 0.9f, 1.0f } },
    };

    for (const auto& c : cases)
    {
        CorvaneAudioProcessor p;
        ReportedValues host;
        p.addListener (&host);
        restore (p, wrapped (c.document));
        // The listener is removed before it goes out of scope, so the processor keeps no pointer
        // to it.
        p.removeListener (&host);

        for (size_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ (host.values[i], c.reported[i]) << c.what << ", parameter " << i;
            EXPECT_EQ (p.getParameter ((int) i), c.reported[i]) << c.what << ", parameter " << i;
        }
    }

    // A block that is refused changes nothing, so there is nothing to report.
    CorvaneAudioProcessor p;
    ReportedValues host;
    p.addListener (&host);
    // The root is never closed, so the block is refused and not a single report arrives.
    restore (p, wrapped ("<Root><Gain>0.3</Gain>"));
    p.removeListener (&host);
    EXPECT_EQ (host.reports, 0);
}

TEST_F (PluginState, NoDataAndNegativeSizesAreIgnored)
{
    CorvaneAudioProcessor p;
    clearFlags (p);
    const auto block = wrapped ("<Root><Gain>0.3</Gain></Root>");
    // Null data with a positive size, a size of -1 and INT_MIN must each be ignored without
    // reading the data.
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (block.getData(), -1);
    p.setStateInformation (block.getData(), INT_MIN);
    EXPECT_EQ (p.getParameter (4), 0.9f);
    EXPECT_FALSE (p.guiNeedsRefresh.load());
}

TEST_F (PluginState, TheTextIsTheFirstLengthBytesOrWhatThereIs)
{
    const std::string xml = "<Root><Gain>0.3</Gain></Root>";
    struct Case
    {
        const char* what;
        std::string bytes;
        int length;
        bool restores;
    };
    const auto nested = gainNested (StateBlock::maxDepth);

    // The text is the first length bytes, or every byte when length runs past the data; bytes
    // after that are ignored, and content after the root within the length is tolerated. A length
    // one short drops the final '>', and a cut inside the text is refused. A declaration,
    // comments, CDATA and line breaks are read even though saving never writes them, and any root
    // tag name is accepted.
    for (const auto& c :
         { Case { "length beyond the data, no zero byte", xml, 1000, true },
           Case { "length beyond the data, cut inside", xml.substr (0, 20), 1000, false },
           Case { "junk after the length", xml + "\xff\xfe junk <", (int) xml.size(), true },
           Case { "junk after the root", xml + "junk <", (int) xml.size() + 6, true },
           Case { "length one short", xml, (int) xml.size() - 1, false },
           Case { "declaration, comments, CDATA and line breaks",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!-- saved -->\n<Root>\n  "
                  "<Gain><![CDATA[0.3]]></Gain>\n</Root>\n",
                  1000, true },
           Case { "maximum depth", nested, (int) nested.size(), true }, Case { "an empty root", "<Root/>", 7, true },
           Case { "any root tag", "<Preset><Gain>0.3</Gain></Preset>", 1000, true } })
    {
        CorvaneAudioProcessor p;
        clearFlags (p);
        restore (p, blockWith (c.bytes, c.length));
        EXPECT_EQ (p.guiNeedsRefresh.load(), c.restores) << c.what;
        // "<Root/>" has no Gain, so only its flag is checked.
        if (c.restores && c.bytes != "<Root/>")
        {
            EXPECT_EQ (p.getParameter (4), 0.3f) << c.what;
        }
    }
}
