// databuild_media.h -- the steps that write our CD and our movies into the
// data folder: "cdaudio\track01.wav" (a second of silence) to
// "track14.wav" (short tunes of our own, 22,050 Hz 16-bit mono, each
// different), the track table "snd\data\redbook.txt" naming that disc, and
// a title-card ".rpl" for the intro and for every queued movie's path.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/databuild/databuild_step.h"

bool databuild_CdAudio(DataBuild& build, std::string* error);
bool databuild_Movies(DataBuild& build, std::string* error);

constexpr int kDataCdTracks = 14;
constexpr uint32_t kDataCdRate = 22050;
// The samples of track 1-14.
std::vector<int16_t> databuild_CdTrack(int track);
// The identifier of the disc the builder writes.
uint32_t databuild_CdIdentifier();
