// cd_music.cpp -- the silent CD music player.
#include "platform/cdmusic/cd_music.h"

Tsndcd gSndcd;

int Tsndcd::PlayMusic(int music) {
    ++mRecord.playCalls;
    mRecord.lastMusic = music;
    if (mRecord.keptCount < kKeptIndices) mRecord.kept[mRecord.keptCount++] = music;
    return 0;
}

void Tsndcd::Idle() { ++mRecord.idleCalls; }

void Tsndcd::Stop() { ++mRecord.stopCalls; }

void Tsndcd::Close() { ++mRecord.closeCalls; }
