// The PNG checker against files libpng writes: every colour type, depth and interlacing
// accepted; every cut, every damaged chunk, every misplaced chunk, dimensions past the caps
// and image data that inflates past (or short of) its rows refused; and what it accepts,
// libpng reads.
#include "service/images/png_check.h"

#include "png_samples.h"

#include <gtest/gtest.h>

#include <random>

namespace cvn::service {
namespace {

using namespace png_samples;

PngCheck check(const Bytes &file, const PngLimits &limits = {}) {
  return check_png(file, limits);
}

// The file with `edit` applied to its chunks, CRCs made right again.
template <class Edit> Bytes edited(const Bytes &file, Edit edit) {
  auto chunks = chunks_of(file);
  edit(chunks);
  return file_of(chunks);
}

// Row after row of filter byte 0 and `row_bytes` zero samples.
Bytes raw_rows(std::size_t rows, std::size_t row_bytes) {
  return Bytes(rows * (1 + row_bytes), 0);
}

Bytes idat_file(const Bytes &ihdr, const Bytes &idat, const std::vector<Chunk> &before = {}) {
  std::vector<Chunk> chunks = {{"IHDR", ihdr}};
  chunks.insert(chunks.end(), before.begin(), before.end());
  chunks.push_back({"IDAT", idat});
  chunks.push_back({"IEND", {}});
  return file_of(chunks);
}

TEST(PngCheck, AcceptsEveryKindOfImageLibpngWrites) {
  const Sample samples[] = {
      {1, 1, 0, 1, false},  {13, 5, 0, 1, true},     {7, 3, 0, 2, false},  {9, 9, 0, 4, true},
      {16, 8, 0, 8, false}, {5, 4, 0, 16, true},     {16, 8, 2, 8, false}, {37, 23, 2, 8, true},
      {9, 7, 2, 16, false}, {20, 10, 3, 1, false},   {11, 6, 3, 2, true},  {10, 3, 3, 4, false},
      {33, 17, 3, 8, true}, {3, 2, 4, 8, false},     {6, 5, 4, 16, true},  {9, 7, 6, 8, false},
      {9, 7, 6, 16, true},  {300, 700, 2, 8, false}, {2, 9, 6, 8, true},
  };
  for (const Sample &s : samples) {
    SCOPED_TRACE(testing::Message() << s.width << "x" << s.height << " type " << s.color_type
                                    << " depth " << s.bit_depth << (s.interlaced ? " Adam7" : ""));
    const PngCheck c = check(encode(s));
    EXPECT_EQ(c.fault, PngFault::None) << describe(c.fault);
    EXPECT_EQ(c.info.width, s.width);
    EXPECT_EQ(c.info.height, s.height);
    EXPECT_EQ(c.info.color_type, s.color_type);
    EXPECT_EQ(c.info.bit_depth, s.bit_depth);
    EXPECT_EQ(c.info.interlaced, s.interlaced);
  }
}

TEST(PngCheck, ImageDataMayBeSplitAnyWayAndAncillaryChunksGoAnywhere) {
  const Bytes file = encode({40, 20, 6, 8, true});
  const Bytes split = edited(file, [](std::vector<Chunk> &chunks) {
    Bytes data = chunks[1].data; // the one IDAT libpng writes for a small image
    std::vector<Chunk> parts = {{"tEXt", {'k', 0, 'v'}}};
    for (std::size_t at = 0; at < data.size(); at += 7)
      parts.push_back(
          {"IDAT", Bytes(data.begin() + at, data.begin() + std::min(at + 7, data.size()))});
    parts.push_back({"IDAT", {}}); // an empty IDAT is allowed
    parts.push_back({"zzZz", {1, 2, 3}});
    chunks.erase(chunks.begin() + 1);
    chunks.insert(chunks.begin() + 1, parts.begin(), parts.end());
  });
  ASSERT_EQ(chunks_of(file)[1].type, "IDAT");
  EXPECT_TRUE(check(split).ok()) << describe(check(split).fault);
}

TEST(PngCheck, EveryCutAndTrailingBytesAreRefused) {
  const Bytes file = encode({5, 4, 2, 8, false});
  ASSERT_TRUE(check(file).ok());
  for (std::size_t size = 0; size < file.size(); ++size) {
    const Bytes cut(file.begin(), file.begin() + size);
    const PngCheck c = check(cut);
    EXPECT_FALSE(c.ok()) << "cut at " << size;
    if (size >= 8) {
      EXPECT_EQ(c.fault, PngFault::Truncated) << "cut at " << size;
    }
  }
  Bytes longer = file;
  longer.push_back(0);
  EXPECT_EQ(check(longer).fault, PngFault::BadLayout);
}

TEST(PngCheck, ADamagedByteAnywhereIsRefused) {
  const Bytes file = encode({6, 5, 3, 8, false});
  for (std::size_t at = 0; at < file.size(); ++at) {
    Bytes damaged = file;
    damaged[at] ^= 0x10;
    EXPECT_FALSE(check(damaged).ok()) << "byte " << at;
  }
}

TEST(PngCheck, HeaderAndLayoutFaults) {
  const Bytes rgb = encode({8, 4, 2, 8, false});
  const Bytes palette = encode({8, 4, 3, 8, false});
  const Bytes ok_idat = chunks_of(rgb)[1].data;
  const Bytes plte = {0, 0, 0, 255, 255, 255};
  struct Row {
    const char *name;
    Bytes file;
    PngFault fault;
  };
  auto replace_header = [&](Bytes ihdr) {
    return edited(rgb, [&](std::vector<Chunk> &c) { c[0].data = ihdr; });
  };
  const Row rows[] = {
      {"not a PNG", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0, 0, 0}, PngFault::NotPng},
      {"a bad CRC",
       [&] {
         Bytes b = rgb;
         b[8 + 8 + 13] ^= 1; // IHDR's CRC
         return b;
       }(),
       PngFault::BadChunk},
      {"a digit in a chunk type",
       edited(rgb,
              [](std::vector<Chunk> &c) {
                c.insert(c.begin() + 1, {"tE1t", {}});
              }),
       PngFault::BadChunk},
      {"a chunk longer than 2^31-1",
       [&] {
         Bytes b = rgb;
         b[8] = 0x80; // IHDR's length
         return b;
       }(),
       PngFault::BadChunk},
      {"IHDR not first", edited(rgb, [](std::vector<Chunk> &c) { std::swap(c[0], c[1]); }),
       PngFault::BadHeader},
      {"IHDR too short", replace_header(Bytes(12, 1)), PngFault::BadHeader},
      {"width 0", replace_header(header(0, 4, 8, 2)), PngFault::BadHeader},
      {"RGB at depth 4", replace_header(header(8, 4, 4, 2)), PngFault::BadHeader},
      {"palette at depth 16", replace_header(header(8, 4, 16, 3)), PngFault::BadHeader},
      {"colour type 5", replace_header(header(8, 4, 8, 5)), PngFault::BadHeader},
      {"compression 1", replace_header(header(8, 4, 8, 2, 0, 1)), PngFault::BadHeader},
      {"filter method 1", replace_header(header(8, 4, 8, 2, 0, 0, 1)), PngFault::BadHeader},
      {"interlace 2", replace_header(header(8, 4, 8, 2, 2)), PngFault::BadHeader},
      {"IHDR twice", edited(rgb, [](std::vector<Chunk> &c) { c.insert(c.begin() + 1, c[0]); }),
       PngFault::BadLayout},
      {"IDATs apart",
       edited(rgb,
              [](std::vector<Chunk> &c) {
                Bytes d = c[1].data;
                c[1].data.assign(d.begin(), d.begin() + 5);
                c.insert(c.begin() + 2,
                         {{"tIME", Bytes(7, 1)}, {"IDAT", Bytes(d.begin() + 5, d.end())}});
              }),
       PngFault::BadLayout},
      {"an unknown critical chunk",
       edited(rgb,
              [](std::vector<Chunk> &c) {
                c.insert(c.begin() + 1, {"ABCD", {}});
              }),
       PngFault::BadLayout},
      {"no IDAT", file_of({{"IHDR", header(8, 4, 8, 2)}, {"IEND", {}}}), PngFault::BadLayout},
      {"IEND with data", edited(rgb, [](std::vector<Chunk> &c) { c.back().data = {0}; }),
       PngFault::BadLayout},
      {"no IEND", edited(rgb, [](std::vector<Chunk> &c) { c.pop_back(); }), PngFault::Truncated},
      {"a palette image without PLTE",
       edited(palette, [](std::vector<Chunk> &c) { c.erase(c.begin() + 1); }), PngFault::BadLayout},
      {"PLTE after IDAT", edited(palette, [](std::vector<Chunk> &c) { std::swap(c[1], c[2]); }),
       PngFault::BadLayout},
      {"PLTE twice", edited(palette, [](std::vector<Chunk> &c) { c.insert(c.begin() + 1, c[1]); }),
       PngFault::BadLayout},
      {"PLTE in a grey image",
       idat_file(header(8, 4, 8, 0), deflate(raw_rows(4, 8)), {{"PLTE", plte}}),
       PngFault::BadLayout},
      {"PLTE not in threes",
       idat_file(header(8, 4, 8, 3), deflate(raw_rows(4, 8)), {{"PLTE", Bytes(7, 0)}}),
       PngFault::BadLayout},
      {"PLTE larger than the depth holds",
       idat_file(header(8, 4, 1, 3), deflate(raw_rows(4, 1)), {{"PLTE", Bytes(9, 0)}}),
       PngFault::BadLayout},
      {"a well-formed file", idat_file(header(8, 4, 8, 2), ok_idat), PngFault::None},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(check(row.file).fault, row.fault) << describe(check(row.file).fault);
  }
}

TEST(PngCheck, DimensionsPastTheCapsAreRefusedBeforeAnythingIsInflated) {
  // Tiny files that declare huge images: the data is never looked at.
  const Bytes tiny_data = deflate(Bytes(16, 0));
  struct Row {
    std::uint32_t width, height;
    PngFault fault;
  };
  const Row rows[] = {
      {100000, 100000, PngFault::TooLarge}, {8193, 1, PngFault::TooLarge},
      {1, 8193, PngFault::TooLarge},        {4097, 4096, PngFault::TooLarge},
      {0x7fffffff, 1, PngFault::TooLarge},  {0x80000000u, 1, PngFault::BadHeader},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(testing::Message() << row.width << "x" << row.height);
    const PngCheck c = check(idat_file(header(row.width, row.height, 8, 6), tiny_data));
    EXPECT_EQ(c.fault, row.fault);
  }
  // The caps are the caller's: the same file passes or not by them alone.
  const Bytes file = encode({40, 30, 2, 8, false});
  EXPECT_TRUE(check(file, {40, 1200, 4096}).ok());
  EXPECT_EQ(check(file, {39, 1200, 4096}).fault, PngFault::TooLarge);
  EXPECT_EQ(check(file, {40, 1199, 4096}).fault, PngFault::TooLarge);
  const std::size_t chunks = chunks_of(file).size();
  EXPECT_TRUE(check(file, {40, 1200, chunks}).ok());
  EXPECT_EQ(check(file, {40, 1200, chunks - 1}).fault, PngFault::TooLarge);
}

TEST(PngCheck, ImageDataMustInflateToExactlyTheRowsDeclared) {
  const Bytes ihdr = header(64, 64, 8, 2); // 64 rows of 1 + 192 bytes
  const Bytes exact = raw_rows(64, 192);
  Bytes one_short(exact.begin(), exact.end() - 1), one_over = exact;
  one_over.push_back(0);
  Bytes bad_filter = exact;
  bad_filter[193 * 10] = 5;
  Bytes trailing = deflate(exact);
  trailing.push_back(0);
  Bytes bad_checksum = deflate(exact);
  bad_checksum.back() ^= 1;
  Bytes cut_stream = deflate(exact);
  cut_stream.resize(cut_stream.size() - 5);
  struct Row {
    const char *name;
    Bytes idat;
    PngFault fault;
  };
  const Row rows[] = {
      {"exact", deflate(exact), PngFault::None},
      {"a byte short", deflate(one_short), PngFault::BadImageData},
      {"a byte over", deflate(one_over), PngFault::BadImageData},
      {"filter type 5", deflate(bad_filter), PngFault::BadImageData},
      {"bytes after the stream", trailing, PngFault::BadImageData},
      {"a wrong checksum", bad_checksum, PngFault::BadImageData},
      {"a stream cut short", cut_stream, PngFault::BadImageData},
      {"not zlib at all", Bytes(40, 0xab), PngFault::BadImageData},
  };
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(check(idat_file(ihdr, row.idat)).fault, row.fault);
  }
}

TEST(PngCheck, AnInflationBombIsRefused) {
  // 40 KiB that inflate to 40 MiB behind a valid 64x64 header: refused as soon as the rows
  // are full (cvn_bench_images prints how long that takes).
  const Bytes bomb = idat_file(header(64, 64, 8, 2), deflated_zeros(40u << 20));
  ASSERT_LT(bomb.size(), 64u << 10);
  EXPECT_EQ(check(bomb).fault, PngFault::BadImageData);
}

TEST(PngCheck, PaletteIndicesMustBeInThePalette) {
  // Three entries; depth 2 allows index 3, which is not among them. The rows are filtered
  // (Sub), so the index is only seen after unfiltering.
  const Bytes plte = {0, 0, 0, 128, 128, 128, 255, 255, 255};
  Bytes rows = raw_rows(2, 1); // 4 pixels a row at 2 bits
  rows[0] = 1;                 // Sub: a byte adds to the one bpp before it, here nothing
  rows[1] = 0b00011000;        // indices 0 1 2 0
  rows[2] = 2;                 // Up: adds the byte above
  rows[3] = 0b00000011;        // 0 1 2 3 after adding the row above
  EXPECT_EQ(check(idat_file(header(4, 2, 2, 3), deflate(rows), {{"PLTE", plte}})).fault,
            PngFault::BadImageData);
  rows[3] = 0b00000000; // 0 1 2 0
  EXPECT_TRUE(check(idat_file(header(4, 2, 2, 3), deflate(rows), {{"PLTE", plte}})).ok());
}

// Random damage to the rows of real files (filter bytes, samples, indices, a row's length),
// deflated again: whatever the checker lets through, libpng reads whole; and what libpng reads
// the checker lets through, but for palette indices (libpng leaves them to the caller) and
// data past the last row (libpng only warns of it).
TEST(PngCheck, AgreesWithLibpngOnDamagedRows) {
  std::mt19937 random(20261224);
  const Sample samples[] = {
      {9, 7, 6, 8, true}, {20, 10, 3, 4, false}, {13, 5, 0, 1, true}, {6, 6, 2, 16, false}};
  for (const Sample &sample : samples) {
    SCOPED_TRACE(testing::Message() << "colour type " << sample.color_type);
    const auto chunks = chunks_of(encode(sample));
    Bytes rows;
    for (const Chunk &c : chunks)
      if (c.type == "IDAT") rows.insert(rows.end(), c.data.begin(), c.data.end());
    rows = inflate(rows);
    int accepted = 0, refused = 0;
    for (int round = 0; round < 400; ++round) {
      Bytes damaged = rows;
      const std::size_t at = random() % damaged.size();
      switch (random() % 4) {
      case 0:
        damaged[at] = std::uint8_t(random() % 8);
        break; // often a filter byte 5 to 7
      case 1:
        damaged[at] = std::uint8_t(random());
        break;
      case 2:
        damaged.erase(damaged.begin() + at);
        break;
      default:
        damaged.insert(damaged.begin() + at, std::uint8_t(random()));
        break;
      }
      std::vector<Chunk> out;
      for (const Chunk &c : chunks)
        if (c.type != "IDAT") out.push_back(c);
      out.insert(out.end() - 1, {"IDAT", deflate(damaged)});
      const Bytes file = file_of(out);
      const bool ours = check(file).ok(), theirs = libpng_reads(file);
      (ours ? accepted : refused)++;
      if (ours) {
        EXPECT_TRUE(theirs) << "round " << round;
      }
      // libpng only warns of image data past the last row; the checker refuses it.
      if (theirs && sample.color_type != 3 && damaged.size() <= rows.size()) {
        EXPECT_TRUE(ours) << "round " << round;
      }
    }
    EXPECT_GT(accepted, 0);
    EXPECT_GT(refused, 0);
  }
}

} // namespace
} // namespace cvn::service
