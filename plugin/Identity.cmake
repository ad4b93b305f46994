# The plug-in's identity: the one place that names, codes and the version are written.
# CMake hands these to JUCE's wrappers and generates PluginIdentity.h from them for the code.
set(ORVEL_PRODUCT_NAME "Orvel Pan")
set(ORVEL_MAKER_NAME "Tarnwell")
set(ORVEL_MAKER_CODE "TaWl")
set(ORVEL_PLUGIN_CODE "TwOP")
set(ORVEL_VERSION "1.2.0")
set(ORVEL_WEBSITE "https://tarnwell.example")
set(ORVEL_EMAIL "plugins@tarnwell.example")
set(ORVEL_BUNDLE_ID "example.tarnwell.orvelpan")
set(ORVEL_LV2_URI "https://tarnwell.example/plugins/orvel-pan")
set(ORVEL_VST3_CATEGORIES Fx Spatial)
set(ORVEL_VST2_CATEGORY 5)          # spatialiser
set(ORVEL_AAX_CATEGORY 0x200)       # sound field
set(ORVEL_AU_TYPE "aumf")           # an effect that also takes MIDI
