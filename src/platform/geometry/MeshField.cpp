/*
 * Keeps two process-wide callbacks behind the mesh name lookup; until setResolver installs them,
 * find returns null and nameOf an empty string.
 */
#include "platform/geometry/MeshField.h"

namespace eng {
namespace {
MeshLibrary::Find g_find;
MeshLibrary::NameOf g_nameOf;
} // namespace

void MeshLibrary::setResolver(Find find, NameOf nameOf) {
    g_find = std::move(find);
    g_nameOf = std::move(nameOf);
}
MeshPtr MeshLibrary::find(const std::string& name) {
    return g_find ? g_find(name) : nullptr;
}
std::string MeshLibrary::nameOf(const Mesh* m) {
    return g_nameOf ? g_nameOf(m) : std::string();
}

} // namespace eng
