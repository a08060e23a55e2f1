// PNG decoding with its own zlib/deflate decompression. Output is always 8-bit RGBA.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "liquid/core/LiquidCore.h"
#include "platform/atomic_file.h"

namespace {

// ---- inflate (RFC 1950/1951) ----
// Error numbers of the deflate stream: 50 bad block type, 51 stored length mismatch,
// 52 input ran out, 54 bad code lengths, 55 bad Huffman code, 56 distance too far back,
// 57 output over the allocation cap. Our own numbers past the image checks: 91 image data
// shorter than the image, 92 empty or absurd size, 93 over the allocation cap, 94 image data
// longer than the image.

struct BitReader {
  const unsigned char* data;
  size_t size;
  size_t bit = 0;
  bool overrun = false;
  // Bits come least-significant first within each byte, as deflate packs them. Reading past the
  // end yields 0 and sets overrun, which callers check after each step instead of after each bit.
  unsigned readBit() {
    if ((bit >> 3) >= size) {
      overrun = true;
      return 0;
    }
    unsigned b = (data[bit >> 3] >> (bit & 7)) & 1u;
    ++bit;
    return b;
  }
  // The first bit read becomes bit 0: bits 1, 0, 1 give 5.
  unsigned readBits(int n) {
    unsigned v = 0;
    for (int i = 0; i < n; ++i) v |= readBit() << i;
    return v;
  }
};

struct Huffman {
  // Canonical decoding: counts per length and symbols sorted by code.
  unsigned short counts[16] = {};
  unsigned short symbols[320] = {};
  // Returns false when the lengths over-subscribe the code space.
  bool build(const unsigned char* lengths, int n) {
    std::memset(counts, 0, sizeof counts);
    // Length 0 marks an unused symbol, so it is removed from the counts.
    for (int i = 0; i < n; ++i) counts[lengths[i]]++;
    counts[0] = 0;
    // left is the number of codes still free at each length: it starts at 1, doubles per length
    // and loses that length's count. A negative value means the lengths over-subscribe the code
    // space; incomplete codes are accepted.
    int left = 1;
    for (int len = 1; len < 16; ++len) {
      left <<= 1;
      left -= counts[len];
      if (left < 0) return false;
    }
    unsigned short offs[16];
    offs[1] = 0;
    // offs is the first slot for each length, so symbols end up sorted by length, then by value.
    // Lengths B:1, A:2, C:3, D:3 give symbols B, A, C, D, i.e. codes 0, 10, 110, 111.
    for (int len = 1; len < 15; ++len) offs[len + 1] = offs[len] + counts[len];
    for (int i = 0; i < n; ++i)
      if (lengths[i]) symbols[offs[lengths[i]]++] = static_cast<unsigned short>(i);
    return true;
  }
  // Canonical codes of one length are consecutive, so code (bits read most-significant first) is
  // compared against first, the first code of the current length, and index is where that length's
  // symbols start. With B = 0 and A = 10, bits 1, 0 miss at length 1 (first becomes 2) and hit at
  // length 2: symbols[1] = A.
  int decode(BitReader& br) const {
    int code = 0, first = 0, index = 0;
    for (int len = 1; len < 16; ++len) {
      code |= static_cast<int>(br.readBit());
      int count = counts[len];
      if (code - count < first) return symbols[index + (code - first)];
      index += count;
      first += count;
      first <<= 1;
      code <<= 1;
      if (br.overrun) return -1;
    }
    // −1 means no code matched within 15 bits.
    return -1;
  }
};

// Base lengths and extra bits for length symbols 257..285, indexed by symbol − 257; symbol 266
// (index 9) gives 13 plus 1 extra bit, i.e. 13 or 14.
const unsigned short kLengthBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                        31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
const unsigned char kLengthExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                        2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
// Distance bases and extra bits by distance code; code 4 gives 5 plus 1 extra bit, i.e. 5 or 6.
const unsigned short kDistBase[30] = {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
                                      193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
const unsigned char kDistExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6,
                                      6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

unsigned inflateCodes(BitReader& br, std::vector<unsigned char>& out, const Huffman& lit, const Huffman& dist,
                      size_t cap) {
  for (;;) {
    int sym = lit.decode(br);
    if (sym < 0 || br.overrun) return br.overrun ? 52 : 55;
    if (sym < 256) {
      // Cap checks come before any write, so out never exceeds cap, and exceeding it returns 57.
      if (out.size() >= cap) return 57;
      out.push_back(static_cast<unsigned char>(sym));
    } else if (sym == 256) {
      return 0;
    } else {
      sym -= 257;
      if (sym >= 29) return 55;
      size_t len = kLengthBase[sym] + br.readBits(kLengthExtra[sym]);
      int ds = dist.decode(br);
      if (ds < 0 || ds >= 30) return br.overrun ? 52 : 55;
      size_t d = kDistBase[ds] + br.readBits(kDistExtra[ds]);
      if (br.overrun) return 52;
      // A distance may not reach back before the start of the output.
      if (d > out.size()) return 56;
      if (out.size() + len > cap) return 57;
      size_t from = out.size() - d;
      // Copying byte by byte from earlier output makes overlapping matches repeat: after 'a',
      // distance 1 with length 4 appends "aaaa".
      for (size_t i = 0; i < len; ++i) out.push_back(out[from + i]);
    }
  }
}

unsigned inflateStream(const unsigned char* data, size_t size, std::vector<unsigned char>& out, size_t cap) {
  BitReader br{data, size};
  for (;;) {
    unsigned final = br.readBit();
    unsigned type = br.readBits(2);
    if (br.overrun) return 52;
    if (type == 0) {
      // A stored block skips to the next byte boundary and checks that NLEN is the ones'
      // complement of LEN, then the bit position moves past the copied bytes.
      br.bit = (br.bit + 7) & ~size_t(7);
      size_t p = br.bit >> 3;
      if (p + 4 > size) return 52;
      unsigned len = data[p] | (data[p + 1] << 8);
      unsigned nlen = data[p + 2] | (data[p + 3] << 8);
      if (len != (~nlen & 0xFFFFu)) return 51;
      p += 4;
      if (p + len > size) return 52;
      if (out.size() + len > cap) return 57;
      out.insert(out.end(), data + p, data + p + len);
      br.bit = (p + len) * 8;
    } else if (type == 1) {
      // The fixed tables are built once into statics on the first fixed block and reused by later
      // ones.
      static Huffman fixedLit, fixedDist;
      static bool built = false;
      if (!built) {
        unsigned char l[288];
        for (int i = 0; i < 144; ++i) l[i] = 8;
        for (int i = 144; i < 256; ++i) l[i] = 9;
        for (int i = 256; i < 280; ++i) l[i] = 7;
        for (int i = 280; i < 288; ++i) l[i] = 8;
        fixedLit.build(l, 288);
        unsigned char d[30];
        for (int i = 0; i < 30; ++i) d[i] = 5;
        fixedDist.build(d, 30);
        built = true;
      }
      if (unsigned e = inflateCodes(br, out, fixedLit, fixedDist, cap)) return e;
    } else if (type == 2) {
      // A dynamic block header gives the literal/length count, the distance count and how many
      // code-length codes follow, each 3 bits in the permuted order below.
      unsigned hlit = br.readBits(5) + 257, hdist = br.readBits(5) + 1, hclen = br.readBits(4) + 4;
      if (hlit > 286 || hdist > 30) return 54;
      static const unsigned char order[19] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
      unsigned char cl[19] = {};
      for (unsigned i = 0; i < hclen; ++i) cl[order[i]] = static_cast<unsigned char>(br.readBits(3));
      if (br.overrun) return 52;
      Huffman clh;
      if (!clh.build(cl, 19)) return 54;
      unsigned char lengths[320] = {};
      unsigned n = 0;
      while (n < hlit + hdist) {
        int sym = clh.decode(br);
        if (sym < 0 || br.overrun) return br.overrun ? 52 : 54;
        if (sym < 16) {
          lengths[n++] = static_cast<unsigned char>(sym);
        } else {
          unsigned repeat = 0;
          unsigned char value = 0;
          // Symbol 16 repeats the previous length 3–6 times and needs a previous length; 17 writes
          // 3–10 zeros and 18 writes 11–138 zeros.
          if (sym == 16) {
            if (n == 0) return 54;
            value = lengths[n - 1];
            repeat = 3 + br.readBits(2);
          } else if (sym == 17) {
            repeat = 3 + br.readBits(3);
          } else {
            repeat = 11 + br.readBits(7);
          }
          // Repeats may run from literal lengths into distance lengths, since both are filled as
          // one run, but not past their total.
          if (n + repeat > hlit + hdist) return 54;
          while (repeat--) lengths[n++] = value;
        }
      }
      // End-of-block (256) must have a code, or the block could never end.
      if (lengths[256] == 0) return 54;
      Huffman lit, dist;
      if (!lit.build(lengths, static_cast<int>(hlit)) || !dist.build(lengths + hlit, static_cast<int>(hdist)))
        return 54;
      if (unsigned e = inflateCodes(br, out, lit, dist, cap)) return e;
    } else {
      return 50;
    }
    if (final) return 0;
  }
}

// The two header bytes, read big-endian, must be a multiple of 31, the method must be deflate (8)
// with a window field of at most 7, and a preset dictionary is refused. Fewer than two bytes gives
// 53.
unsigned zlibDecompress(const std::vector<unsigned char>& in, std::vector<unsigned char>& out, size_t cap) {
  if (in.size() < 2) return 53;
  if ((in[0] * 256u + in[1]) % 31 != 0) return 24;
  if ((in[0] & 15) != 8 || (in[0] >> 4) > 7) return 25;
  if (in[1] & 32) return 26;
  return inflateStream(in.data() + 2, in.size() - 2, out, cap);
}

// Big-endian, as PNG stores its integers.
unsigned read32(const unsigned char* p) {
  return (unsigned(p[0]) << 24) | (unsigned(p[1]) << 16) | (unsigned(p[2]) << 8) | p[3];
}

// Predicts from left (a), up (b) and up-left (c) by picking the one closest to a + b − c, with
// ties preferring a, then b: a = 10, b = 20, c = 15 gives p = 15 and returns c.
int paeth(int a, int b, int c) {
  int p = a + b - c;
  int pa = p > a ? p - a : a - p, pb = p > b ? p - b : b - p, pc = p > c ? p - c : c - p;
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undo the filters of one (sub)image in place; rows of `bytesPerRow` bytes follow their filter byte.
unsigned unfilter(unsigned char* dst, const unsigned char* src, size_t w, size_t h, unsigned bpp, size_t bytesPerRow) {
  (void)w;
  // prev starts at zero, so first-row "up" neighbours read 0, and a and c read 0 in a row's first
  // bpp bytes. Sums wrap mod 256 through the cast. Source rows are bytesPerRow + 1 long because of
  // the filter byte, and an unknown filter type returns 36.
  std::vector<unsigned char> prev(bytesPerRow, 0);
  for (size_t y = 0; y < h; ++y) {
    unsigned type = src[y * (bytesPerRow + 1)];
    const unsigned char* in = src + y * (bytesPerRow + 1) + 1;
    unsigned char* row = dst + y * bytesPerRow;
    for (size_t i = 0; i < bytesPerRow; ++i) {
      int a = i >= bpp ? row[i - bpp] : 0;
      int b = prev[i];
      int c = i >= bpp ? prev[i - bpp] : 0;
      int v;
      switch (type) {
        case 0: v = in[i]; break;
        case 1: v = in[i] + a; break;
        case 2: v = in[i] + b; break;
        case 3: v = in[i] + ((a + b) >> 1); break;
        case 4: v = in[i] + paeth(a, b, c); break;
        default: return 36;
      }
      row[i] = static_cast<unsigned char>(v);
    }
    std::memcpy(prev.data(), row, bytesPerRow);
  }
  return 0;
}

}  // namespace

// Checks the signature and IHDR, gathers the chunks, inflates IDAT under maxOutputBytes, unfilters
// (pass by pass when interlaced), then expands every pixel to 8-bit RGBA; on any error the outputs
// stay cleared.
unsigned decodePNG(std::vector<unsigned char>& out, unsigned long& width, unsigned long& height,
                   const unsigned char* data, size_t size, size_t maxOutputBytes) {
  out.clear();
  width = height = 0;
  if (size == 0 || data == nullptr) return 48;
  // 29 bytes reach the interlace byte: signature 8, IHDR length and type 8, and 13 data bytes.
  if (size < 29) return 27;
  static const unsigned char sig[8] = {137, 80, 78, 71, 13, 10, 26, 10};
  if (std::memcmp(data, sig, 8) != 0) return 28;
  if (std::memcmp(data + 12, "IHDR", 4) != 0) return 29;
  unsigned long w = read32(data + 16), h = read32(data + 20);
  unsigned depth = data[24], colorType = data[25];
  // Compression and filter methods must be 0, and interlace must be 0 or 1.
  if (data[26] != 0) return 32;
  if (data[27] != 0) return 33;
  if (data[28] > 1) return 34;
  unsigned interlace = data[28];
  if (colorType != 0 && colorType != 2 && colorType != 3 && colorType != 4 && colorType != 6) return 31;
  bool depthOk = false;
  if (colorType == 0) depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
  else if (colorType == 3) depthOk = depth == 1 || depth == 2 || depth == 4 || depth == 8;
  else depthOk = depth == 8 || depth == 16;
  if (!depthOk) return 37;
  if (w == 0 || h == 0 || w > (1u << 24) || h > (1u << 24)) return 92;  // our own: empty or absurd size
  unsigned channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
  unsigned bitsPerPixel = channels * depth;
  // The RGBA size is checked against the cap in 64 bits before anything is allocated.
  if (static_cast<unsigned long long>(w) * h * 4 > maxOutputBytes) return 93;  // over the allocation cap

  std::vector<unsigned char> idat;
  unsigned char palette[256 * 4];
  unsigned paletteSize = 0;
  bool keyGrey = false, keyRgb = false;
  unsigned keyR = 0, keyG = 0, keyB = 0;
  size_t pos = 33;  // after the IHDR chunk (8 + 4 + 4 + 13 + 4)
  bool ended = false;
  while (!ended) {
    if (pos + 8 > size) return 30;
    unsigned long len = read32(data + pos);
    // Lengths of 2^31 or more are refused, which keeps pos + 12 + len from wrapping.
    if (len >= 0x80000000ul) return 63;
    const unsigned char* type = data + pos + 4;
    if (pos + 12 + len > size) return 35;
    const unsigned char* body = data + pos + 8;
    if (std::memcmp(type, "IDAT", 4) == 0) {
      if (idat.size() + len > maxOutputBytes) return 93;
      idat.insert(idat.end(), body, body + len);
    } else if (std::memcmp(type, "IEND", 4) == 0) {
      ended = true;
    } else if (std::memcmp(type, "PLTE", 4) == 0) {
      // PLTE RGB triples become opaque RGBA entries. A later tRNS overwrites the alpha of its
      // first len entries and may not exceed the palette size, so it has to follow PLTE.
      paletteSize = static_cast<unsigned>(len / 3);
      if (paletteSize > 256) return 38;
      for (unsigned i = 0; i < paletteSize; ++i) {
        palette[4 * i] = body[3 * i];
        palette[4 * i + 1] = body[3 * i + 1];
        palette[4 * i + 2] = body[3 * i + 2];
        palette[4 * i + 3] = 255;
      }
    } else if (std::memcmp(type, "tRNS", 4) == 0) {
      if (colorType == 3) {
        if (len > paletteSize) return 39;
        for (unsigned long i = 0; i < len; ++i) palette[4 * i + 3] = body[i];
      } else if (colorType == 0) {
        if (len != 2) return 40;
        keyGrey = true;
        // Key colours are stored at full sample precision, and grey uses keyR.
        keyR = 256u * body[0] + body[1];
      } else if (colorType == 2) {
        if (len != 6) return 41;
        keyRgb = true;
        keyR = 256u * body[0] + body[1];
        keyG = 256u * body[2] + body[3];
        keyB = 256u * body[4] + body[5];
      } else {
        return 42;
      }
    } else if (!(type[0] & 32)) {
      return 69;
    }
    pos += 12 + len;
  }

  // Size of the filtered data: for each pass (or the whole image) h rows of (1 + bytes) each.
  static const unsigned ax[7] = {0, 4, 0, 2, 0, 1, 0}, ay[7] = {0, 0, 4, 0, 2, 0, 1};
  static const unsigned dx[7] = {8, 8, 4, 4, 2, 2, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
  unsigned long long expected = 0;
  unsigned long pw[7] = {}, ph[7] = {};
  if (interlace == 0) {
    // Each row carries one filter byte plus ceil(w·bits/8) data bytes: w = 3 RGB at 8 bits and h =
    // 2 give (9 + 1)·2 = 20.
    expected = (static_cast<unsigned long long>(w) * bitsPerPixel + 7) / 8 * h + h;
  } else {
    for (int p = 0; p < 7; ++p) {
      // Adam7 pass size is ceil((w − ax)/dx): w = 5 in pass 1 (ax 4, dx 8) gives (5 + 8 − 4 − 1)/8
      // = 1. Empty passes add no bytes, not even filter bytes.
      pw[p] = (w + dx[p] - ax[p] - 1) / dx[p];
      ph[p] = (h + dy[p] - ay[p] - 1) / dy[p];
      if (pw[p] && ph[p]) expected += ((static_cast<unsigned long long>(pw[p]) * bitsPerPixel + 7) / 8 + 1) * ph[p];
    }
  }
  if (expected > maxOutputBytes) return 93;
  std::vector<unsigned char> raw;
  raw.reserve(static_cast<size_t>(expected));
  // The cap is one past expected, so overlong data hits 57 and is reported as 94, while short data
  // gives 91.
  if (unsigned e = zlibDecompress(idat, raw, static_cast<size_t>(expected) + 1)) return e == 57 ? 94 : e;
  if (raw.size() < expected) return 91;  // our own: image data shorter than the image

  // bpp is the whole bytes per pixel, at least 1, used as the filters' left-neighbour distance.
  unsigned bpp = (bitsPerPixel + 7) / 8;
  // Unfiltered samples laid out as the full image, row stride = ceil(w * bits / 8).
  size_t stride = (static_cast<size_t>(w) * bitsPerPixel + 7) / 8;
  std::vector<unsigned char> img(stride * h, 0);
  if (interlace == 0) {
    if (unsigned e = unfilter(img.data(), raw.data(), w, h, bpp, stride)) return e;
  } else {
    size_t offset = 0;
    for (int p = 0; p < 7; ++p) {
      if (!pw[p] || !ph[p]) continue;
      size_t ps = (static_cast<size_t>(pw[p]) * bitsPerPixel + 7) / 8;
      std::vector<unsigned char> pass(ps * ph[p]);
      if (unsigned e = unfilter(pass.data(), raw.data() + offset, pw[p], ph[p], bpp, ps)) return e;
      // Passes lie back to back in raw, each taking (ps + 1)·ph bytes.
      offset += (ps + 1) * ph[p];
      for (unsigned long y = 0; y < ph[p]; ++y)
        for (unsigned long x = 0; x < pw[p]; ++x) {
          size_t ox = ax[p] + x * dx[p], oy = ay[p] + y * dy[p];
          if (bitsPerPixel >= 8) {
            std::memcpy(&img[oy * stride + ox * bpp], &pass[y * ps + x * bpp], bpp);
          } else {
            // Sub-byte pixels are packed most-significant first and moved one field at a time,
            // clearing the destination bits before writing.
            size_t sbit = x * bitsPerPixel, dbit = ox * bitsPerPixel;
            unsigned v = (pass[y * ps + sbit / 8] >> (8 - bitsPerPixel - sbit % 8)) & ((1u << bitsPerPixel) - 1);
            unsigned char& d = img[oy * stride + dbit / 8];
            unsigned shift = 8 - bitsPerPixel - dbit % 8;
            d = static_cast<unsigned char>((d & ~(((1u << bitsPerPixel) - 1) << shift)) | (v << shift));
          }
        }
    }
  }

  out.resize(static_cast<size_t>(w) * h * 4);
  for (unsigned long y = 0; y < h; ++y) {
    const unsigned char* row = &img[y * stride];
    for (unsigned long x = 0; x < w; ++x) {
      unsigned char* o = &out[(y * w + x) * 4];
      auto sample = [&](unsigned c) -> unsigned {  // full-precision sample c of pixel x
        // 16-bit samples are big-endian; sub-byte samples are read most-significant first.
        if (depth == 16) return 256u * row[(x * channels + c) * 2] + row[(x * channels + c) * 2 + 1];
        if (depth == 8) return row[x * channels + c];
        size_t bit = x * depth;
        return (row[bit / 8] >> (8 - depth - bit % 8)) & ((1u << depth) - 1);
      };
      auto to8 = [&](unsigned v) -> unsigned char {
        if (depth == 16) return static_cast<unsigned char>(v >> 8);
        if (depth == 8) return static_cast<unsigned char>(v);
        // Low depths scale to 0..255: a 2-bit value of 2 gives 2·255/3 = 170, and 1-bit values
        // give 0 or 255.
        return static_cast<unsigned char>(v * 255 / ((1u << depth) - 1));
      };
      switch (colorType) {
        case 0: {
          unsigned v = sample(0);
          o[0] = o[1] = o[2] = to8(v);
          // The transparency key is compared at full precision, before reduction to 8 bits.
          o[3] = keyGrey && v == keyR ? 0 : 255;
          break;
        }
        case 2: {
          unsigned r = sample(0), g = sample(1), b = sample(2);
          o[0] = to8(r), o[1] = to8(g), o[2] = to8(b);
          o[3] = keyRgb && r == keyR && g == keyG && b == keyB ? 0 : 255;
          break;
        }
        case 3: {
          unsigned i = sample(0);
          if (i >= paletteSize) {
            // Grey+alpha and RGBA copy their alpha sample; other colour types are opaque unless a
            // key or palette alpha says otherwise.
            o[0] = o[1] = o[2] = 0;  // our own: an index past the palette reads black
            o[3] = 255;
          } else {
            std::memcpy(o, &palette[4 * i], 4);
          }
          break;
        }
        case 4:
          o[0] = o[1] = o[2] = to8(sample(0));
          o[3] = to8(sample(1));
          break;
        case 6:
          o[0] = to8(sample(0)), o[1] = to8(sample(1)), o[2] = to8(sample(2)), o[3] = to8(sample(3));
          break;
      }
    }
  }
  width = w;
  height = h;
  return 0;
}

// buffer is left empty when the read fails, so a failed read and an empty file look the same.
void loadFile(std::vector<unsigned char>& buffer, const std::string& fileName) {
  buffer.clear();
  std::string bytes;
  if (platform::readWholeFile(fileName, bytes)) buffer.assign(bytes.begin(), bytes.end());
}
