// The hash of bytes that come in pieces: whatever the pieces, the hash of
// the bytes whole, so that a file hashed as it is written is known by the
// hash a later look at it gives.

#include "generate/hehash.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(HashInPieces, AnySplitOfTheBytesGivesTheHashOfTheWhole)
{
    // UTF-8 text of several blocks and a tail, with German, Chinese and
    // typographic quotes.
    std::string bytes;
    while (bytes.size() < 200)
        bytes += "Größe „eins“ 页面 ";
    struct Case
    {
        size_t length;                // of bytes taken
        std::vector<size_t> pieces;   // their sizes in turn, the rest in one
    };
    const Case cases[] = {
        {0, {}},           {0, {0, 0}},        {1, {}},           {15, {7}},         {16, {}},
        {16, {15, 1}},     {17, {16}},         {17, {1, 16}},     {33, {5, 5, 5, 5, 5, 5}},
        {200, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17}},  {200, {0, 64, 0, 100}},
    };
    for (const Case& c : cases)
    {
        const std::string whole = bytes.substr(0, c.length);
        heHasher hasher;
        size_t at = 0;
        for (size_t piece : c.pieces)
        {
            hasher.Add(whole.data() + at, piece);
            at += piece;
        }
        hasher.Add(whole.data() + at, whole.size() - at);
        EXPECT_EQ(hasher.Value(), heHashBytes(whole)) << c.length << " in " << c.pieces.size() << " pieces";
    }
}
