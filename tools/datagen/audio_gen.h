// The game's two sounds and two music pieces, synthesised and composed here so every build writes the
// same bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

// Writes outDir/SOUND/SHOT.WAV and outDir/SOUND/BOM.WAV, creating SOUND/.
void WriteSounds(const std::filesystem::path& outDir);

// Writes outDir/MIDI/DUDA1.MID and outDir/MIDI/FLYEND1.MID, creating MIDI/.
void WriteMusic(const std::filesystem::path& outDir);

// Writes the bytes to the file, replacing it; throws std::runtime_error when that fails. Shared by the
// sound and music generators.
void WriteAudioFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);
