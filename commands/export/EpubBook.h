#pragma once
// The text files of a read-aloud e-book: a fixed-layout page per narration line (its picture
// with the line over it as real text, one span per word) and a media overlay pairing the line,
// word by word, with its clip of the voice track.
#include <string>
#include <vector>

#include "commands/export/Timeline.h"

namespace commands {

// One word of a line and its clip, in milliseconds from the start of the line's voice track.
struct WordClip {
    std::string text;
    int firstLetter = 0;  // index of its first character in the line (code points)
    long long begin = 0, end = 0;
};

// The words of a line: each begins when its first letter lights up (line start + index x pace)
// and ends where the next begins; the last ends with the line. Words the line was cleared before
// reaching are left out.
std::vector<WordClip> wordClips(const ReadLine& line);
// Milliseconds from the track's start to the line's showing, and to its clearing.
long long clipBegin(const ReadLine& line);
long long clipEnd(const ReadLine& line);
// "h:mm:ss.fff"
std::string clockValue(long long ms);

struct BookPage {
    std::string scene;
    ReadLine line;
    std::string picture;  // href of its picture, "images/page-001.png"
    std::string alt;      // what the picture shows
    std::string band;     // where the line's band sits: "bottom: 18px", "top: 18px"
};

// The cover: the episode's title frame with the book's title and the episode's name over it.
struct BookCover {
    std::string picture;  // "" for a book without one
    std::string alt;
    std::string band;
};

struct Book {
    int episode = 0;
    std::string modified;  // "2026-12-23T11:00:00Z"
    BookCover cover;
    std::vector<BookPage> pages;
    std::vector<std::string> tracks;  // the voice track files the pages use, in first use order
    bool embedsFont = false;          // the narration font is in the book (kFontHref)
};

// "Ferndrift", and the name of episode 1 to 5 ("Mowgli and His Father"; "" for any other).
inline constexpr const char* kBookTitle = "Ferndrift";
std::string episodeName(int episode);
// "Episode 1: Mowgli and His Father"
std::string episodeTitle(const Book& book);

// Names inside the book's content folder.
std::string pageName(int n);  // "page-001.xhtml", n from 1
std::string overlayName(int n);
std::string pictureName(int n);
std::string trackHref(const std::string& file);  // "audio/Episode1.mp3"
inline constexpr const char* kCoverPage = "cover.xhtml";
inline constexpr const char* kCoverPicture = "images/cover.png";
inline constexpr const char* kFontHref = "fonts/narration.otf";
// The content folder in the archive.
inline constexpr const char* kContentFolder = "OEBPS/";

std::string containerXml();
std::string styleCss(const Book& book);
std::string coverXhtml(const Book& book);
// The height of the cover's title band (two lines of title).
int coverBandHeight();
std::string pageXhtml(const Book& book, int n);
std::string overlaySmil(const Book& book, int n);
// Milliseconds the overlay of page n lasts: the sum of its clips.
long long overlayDuration(const Book& book, int n);
std::string navXhtml(const Book& book);
std::string packageOpf(const Book& book);

}  // namespace commands
