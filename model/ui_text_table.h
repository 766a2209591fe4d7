// The table behind GetUIText: one entry per text number, ascending.
#pragma once

struct TUITextEntry {
    int Number;
    const char* Text; // UTF-8
};

extern const TUITextEntry DanishUITexts[];
extern const int DanishUITextCount;
