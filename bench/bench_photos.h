#pragma once
// The photo files the render benchmark draws, made at its start.

#include <QString>

#include <string>
#include <vector>

struct Photo {
    std::string label;
    std::string path;  // empty: the default photo
    // Drawn in the round of 2,000 renders too; the costliest ones are left out
    // of it to keep that round short.
    bool inLongRound = true;
};

// Writes the photos into the folder and lists them with the default photo
// first; an empty list when one cannot be written.
std::vector<Photo> MakePhotos(const QString& folder);
