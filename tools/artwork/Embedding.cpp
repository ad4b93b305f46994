#include "Embedding.h"

bool writeEmbeddingSource (const juce::File& source, const std::vector<NamedBytes>& resources)
{
    juce::MemoryOutputStream out;
    out << "// Written by the artwork generator (tools/artwork) at build time: every image of the\n"
           "// catalogue and the typeface. Do not edit.\n\n"
           "#include \"resources/EmbeddedResourceTable.h\"\n\n"
           "namespace\n{\n";

    for (size_t i = 0; i < resources.size(); ++i)
    {
        const auto* bytes = static_cast<const unsigned char*> (resources[i].bytes.getData());
        const auto size = resources[i].bytes.getSize();
        out << "// " << resources[i].name << "\nconst unsigned char resource" << (int) i << "[] = {";
        for (size_t b = 0; b < size; ++b)
        {
            if (b % 32 == 0)
                out << "\n";
            out << (int) bytes[b] << ",";
        }
        out << "\n};\n\n";
    }

    out << "} // namespace\n\nconst EmbeddedResource embeddedResources[] = {\n";
    for (size_t i = 0; i < resources.size(); ++i)
        out << "    { \"" << resources[i].name << "\", resource" << (int) i << ", (int) sizeof (resource" << (int) i
            << ") },\n";
    out << "};\n\nconst int numEmbeddedResources = " << (int) resources.size() << ";\n";

    return source.getParentDirectory().createDirectory().wasOk() &&
           source.replaceWithData (out.getData(), out.getDataSize());
}
