/*
 * Keeps built-in resources in a map keyed by FoldCase of their name, so lookups ignore ASCII case
 * and treat '\\' as '/'. Entries point at the caller's bytes without copying them.
 */
#include "platform/resources.h"

#include <map>
#include <string>

#include "platform/paths.h"

namespace platform {
namespace {

struct Entry {
    std::string name;
    Resource res;
};

std::map<std::string, Entry>& Store() {
    static std::map<std::string, Entry> store;  // keyed by the folded name
    return store;
}

}  // namespace

void AddResource(std::string_view name, const void* data, std::size_t size) {
    Entry e{std::string(name), Resource{static_cast<const unsigned char*>(data), size}};
    // A name that folds the same as an earlier one replaces it.
    Store()[FoldCase(name)] = e;
}

const Resource* FindResource(std::string_view name) {
    auto it = Store().find(FoldCase(name));
    if (it == Store().end()) return nullptr;
    return &it->second.res;
}

void ClearResources() { Store().clear(); }

}  // namespace platform
