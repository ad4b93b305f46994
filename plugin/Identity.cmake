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
