// Built-in resource store: the game's images and sounds compiled into the program, found by the
// relative name a load passes ("IMAGE/COIN1.BMP"). Lookup is exact first, then case-insensitive.
#pragma once
#include <cstddef>
#include <string_view>

namespace platform {

struct Resource {
    const unsigned char* data;
    std::size_t size;
};

// Adds (or replaces) a resource; the bytes must live for the whole run.
void AddResource(std::string_view name, const void* data, std::size_t size);
// nullptr when there is no resource of that name.
const Resource* FindResource(std::string_view name);
void ClearResources();

}  // namespace platform

// Defined by the generated game-data library: registers every built-in image and sound.
void RegisterGameResources();
