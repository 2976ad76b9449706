#pragma once
// `ferndrift export-epub EPISODE OUT.epub`: a fixed-layout, read-aloud e-book of one episode
// (all its scenes), made while the episode plays headless: a page per narration line with a
// picture of the frame taken while the line is read, and media overlays pairing every word with
// its clip of the voice track.
namespace commands {

int runExportEpub(int argc, const char* const* argv);

}  // namespace commands
