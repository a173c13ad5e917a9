/*
 * Turns PNG, JPEG or GIF bytes in memory into a juce::Image, and gives a null image for data it
 * cannot decode. detectFormat chooses the decoder by the leading bytes; that decoder fills a
 * Pixels, which decode copies into the image. libpng and libjpeg report errors by jumping back
 * into decodePng and decodeJpeg, giflib by return values. Each decoder has the dimensions compared
 * with maxSide before it allocates the pixel buffer.
 */
#include "common/SafeImageDecoder.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace SafeImageDecoder
{
namespace
{
// ---- PNG ---------------------------------------------------------------------------------------

struct PngInput
{
    const unsigned char* data;
    size_t size;
    size_t position;
};

void pngRead(png_structp png, png_bytep out, png_size_t length)
{
    auto* in = static_cast<PngInput*>(png_get_io_ptr(png));
    // libpng wants exactly length bytes. The comparison is with the bytes left: with 8 left and 12
    // asked for, nothing is copied and png_error jumps out.
    if (length > in->size - in->position)
        png_error(png, "truncated");
    std::memcpy(out, in->data + in->position, length);
    in->position += length;
}

// libpng requires that its error handler does not return; this one jumps to the setjmp in
// decodePng and drops the message.
void pngFail(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarn(png_structp, png_const_charp) {}

// Holds four bytes a pixel (red, green, blue, alpha) from PNG and GIF, three from JPEG, without
// padding between rows. Only decodePng uses rows, whose pointers lead into bytes, so bytes must
// not be resized while they are in use. The object lives in decode's frame, so its vectors are
// freed there even after a jump.
struct Pixels
{
    std::vector<unsigned char> bytes;
    std::vector<unsigned char*> rows;
    int width = 0;
    int height = 0;
};

// Only trivially destructible locals live in the two decoding frames: the libraries jump back
// into them on an error, past whatever lies in between.
bool decodePng(PngInput* in, Pixels* out)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngWarn);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, in, pngRead);
    // Set before png_read_info, which checks the header against these limits; an oversized picture
    // fails there, before any row is allocated.
    png_set_user_limits(png, (png_uint_32) maxSide, (png_uint_32) maxSide);
    png_read_info(png, info);

    const auto colourType = png_get_color_type(png, info);
    if (png_get_bit_depth(png, info) == 16)
        png_set_strip_16(png);
    png_set_expand(png); // palettes, low bit depths and transparency keys
    if (colourType == PNG_COLOR_TYPE_GRAY || colourType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Adds opaque alpha only where the picture has none of its own.
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    // Makes info describe the converted rows, so it must follow the png_set calls and precede the
    // size queries.
    png_read_update_info(png, info);

    out->width = (int) png_get_image_width(png, info);
    out->height = (int) png_get_image_height(png, info);
    // The row pointers below are width * 4 bytes apart, so for a width of 3 row 2 starts at byte
    // 24. A longer row would run into the next one and, at the last, past the buffer.
    if (png_get_rowbytes(png, info) != (size_t) out->width * 4)
        png_error(png, "unexpected row layout");
    out->bytes.assign((size_t) out->width * (size_t) out->height * 4, 0);
    out->rows.resize((size_t) out->height);
    for (int y = 0; y < out->height; ++y)
        out->rows[(size_t) y] = out->bytes.data() + (size_t) y * (size_t) out->width * 4;
    png_read_image(png, out->rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// ---- JPEG --------------------------------------------------------------------------------------

struct JpegError
{
    // Must stay the first member: jpegFail casts the manager's address back to the whole
    // JpegError.
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's own error_exit ends the process, and a replacement must not return, hence the jump to
// decodeJpeg.
void jpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

void jpegMessage(j_common_ptr, int) {}
void jpegOutput(j_common_ptr) {}

bool decodeJpeg(const unsigned char* data, size_t size, Pixels* out)
{
    jpeg_decompress_struct info;
    JpegError error;
    // jpeg_std_error fills in the default handlers, so the three replacements come after it.
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = jpegFail;
    error.manager.emit_message = jpegMessage;
    error.manager.output_message = jpegOutput;
    if (setjmp(error.jump) != 0)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, (unsigned long) size);
    jpeg_read_header(&info, TRUE);
    if (info.image_width == 0 || info.image_height == 0 || info.image_width > (JDIMENSION) maxSide
        || info.image_height > (JDIMENSION) maxSide)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    // Must stand between jpeg_read_header, which sets a default, and jpeg_start_decompress, which
    // uses it. Grey pictures come out as RGB too.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    if (info.output_components != 3)
    {
        jpeg_destroy_decompress(&info);
        return false;
    }
    out->width = (int) info.output_width;
    out->height = (int) info.output_height;
    out->bytes.assign((size_t) out->width * (size_t) out->height * 3, 0);
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = out->bytes.data() + (size_t) info.output_scanline * (size_t) out->width * 3;
        // Leaving early does not count as success: jpeg_finish_decompress raises an error while
        // rows are outstanding, which ends in the false return above.
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            break;
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// ---- GIF ---------------------------------------------------------------------------------------

struct GifInput
{
    const unsigned char* data;
    size_t size;
    size_t position;
};

int gifRead(GifFileType* gif, GifByteType* out, int length)
{
    auto* in = static_cast<GifInput*>(gif->UserData);
    if (length <= 0)
        return 0;
    // Near the end of the data fewer bytes than asked for, or 0, are returned, which giflib takes
    // as a failed read.
    const size_t n = std::min((size_t) length, in->size - in->position);
    std::memcpy(out, in->data + in->position, n);
    in->position += n;
    return (int) n;
}

struct GifFile
{
    GifFileType* gif = nullptr;
    ~GifFile()
    {
        if (gif != nullptr)
            DGifCloseFile(gif, nullptr);
    }
};

/** Records before the first picture (extensions); each takes bytes, this only bounds the loop. */
constexpr int maxGifRecords = 100000;

// The first picture, composed on the logical screen as 8-bit ARGB rows.
bool decodeGif(const unsigned char* data, size_t size, Pixels* out)
{
    GifInput in{data, size, 0};
    GifFile file;
    int error = 0;
    file.gif = DGifOpen(&in, gifRead, &error);
    auto* gif = file.gif;
    if (gif == nullptr || gif->SWidth < 1 || gif->SHeight < 1 || gif->SWidth > maxSide || gif->SHeight > maxSide)
        return false;
    int transparent = -1;
    for (int records = 0; records < maxGifRecords; ++records)
    {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &type) == GIF_ERROR)
            return false;
        if (type == TERMINATE_RECORD_TYPE)
            return false; // no picture at all
        if (type == EXTENSION_RECORD_TYPE)
        {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif, &code, &block) == GIF_ERROR)
                return false;
            // block[0] is the length of the data after it, the flags stand at 1 and the
            // transparent index at 4. The bytes 4, 1, 10, 0, 7 make index 7 transparent; with the
            // flag bit clear the value goes back to -1, which no pixel index equals.
            if (code == GRAPHICS_EXT_FUNC_CODE && block != nullptr && block[0] >= 4)
                transparent = (block[1] & 1) != 0 ? block[4] : -1;
            // The remaining sub-blocks must be read to the end, or the next record type would be
            // read from the middle of this extension.
            while (block != nullptr)
                if (DGifGetExtensionNext(gif, &block) == GIF_ERROR)
                    return false;
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE)
            continue;

        if (DGifGetImageDesc(gif) == GIF_ERROR)
            return false;
        const auto& desc = gif->Image;
        const ColorMapObject* colours = desc.ColorMap != nullptr ? desc.ColorMap : gif->SColorMap;
        if (desc.Width < 1 || desc.Height < 1 || desc.Width > maxSide || desc.Height > maxSide || colours == nullptr
            || colours->Colors == nullptr || colours->ColorCount < 1)
            return false;
        out->width = gif->SWidth;
        out->height = gif->SHeight;
        // Alpha starts at zero, so whatever the picture does not cover, or paints with the
        // transparent index, stays transparent.
        out->bytes.assign((size_t) out->width * (size_t) out->height * 4, 0);
        std::vector<GifPixelType> line((size_t) desc.Width);
        auto paintRow = [&](int row) {
            const int y = desc.Top + row;
            if (y < 0 || y >= out->height)
                return;
            // The picture may reach over the edge of the screen: on a screen 10 wide, Left 8 and
            // Width 4 draw the first two pixels and skip two. An index beyond the colour table
            // leaves its pixel transparent.
            for (int i = 0; i < desc.Width; ++i)
            {
                const int x = desc.Left + i;
                const int index = line[(size_t) i];
                if (x < 0 || x >= out->width || index == transparent || index >= colours->ColorCount)
                    continue;
                auto* pixel = out->bytes.data() + ((size_t) y * (size_t) out->width + (size_t) x) * 4;
                pixel[0] = colours->Colors[index].Red;
                pixel[1] = colours->Colors[index].Green;
                pixel[2] = colours->Colors[index].Blue;
                pixel[3] = 0xff;
            }
        };
        if (desc.Interlace)
        {
            // Interlaced rows arrive in four passes. For a height of 10 they are 0 and 8, then 4,
            // then 2 and 6, then the odd rows 1 to 9, so each row comes exactly once.
            static constexpr int starts[] = {0, 4, 2, 1};
            static constexpr int steps[] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int row = starts[pass]; row < desc.Height; row += steps[pass])
                {
                    if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
                        return false;
                    paintRow(row);
                }
        }
        else
        {
            for (int row = 0; row < desc.Height; ++row)
            {
                if (DGifGetLine(gif, line.data(), desc.Width) == GIF_ERROR)
                    return false;
                paintRow(row);
            }
        }
        return true;
    }
    return false;
}
} // namespace

Format detectFormat(const void* data, size_t size)
{
    const auto* b = static_cast<const unsigned char*>(data);
    if (b == nullptr)
        return Format::unknown;
    // Each size test comes before its comparison, so short data is not read past its end.
    if (size >= 8 && std::memcmp(b, "\x89PNG\r\n\x1a\n", 8) == 0)
        return Format::png;
    if (size >= 3 && b[0] == 0xff && b[1] == 0xd8 && b[2] == 0xff)
        return Format::jpeg;
    if (size >= 6 && (std::memcmp(b, "GIF87a", 6) == 0 || std::memcmp(b, "GIF89a", 6) == 0))
        return Format::gif;
    return Format::unknown;
}

juce::Image decode(const void* data, size_t size)
{
    Pixels pixels;
    const auto format = detectFormat(data, size);
    if (format == Format::png || format == Format::gif)
    {
        PngInput in{static_cast<const unsigned char*>(data), size, 0};
        if (format == Format::png ? !decodePng(&in, &pixels)
                                  : !decodeGif(static_cast<const unsigned char*>(data), size, &pixels))
            return {};
        // Not cleared on creation, since the loops write each pixel.
        juce::Image image(juce::Image::ARGB, pixels.width, pixels.height, false);
        juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < pixels.height; ++y)
        {
            const auto* src = pixels.bytes.data() + (size_t) y * (size_t) pixels.width * 4;
            for (int x = 0; x < pixels.width; ++x, src += 4)
            {
                auto* pixel = reinterpret_cast<juce::PixelARGB*>(bitmap.getPixelPointer(x, y));
                pixel->setARGB(src[3], src[0], src[1], src[2]);
                // JUCE keeps ARGB pixels premultiplied: red 200 at alpha 128 is stored as about
                // 100. Without this step half-transparent edges would come out too bright.
                pixel->premultiply();
            }
        }
        return image;
    }
    if (format == Format::jpeg)
    {
        if (!decodeJpeg(static_cast<const unsigned char*>(data), size, &pixels))
            return {};
        juce::Image image(juce::Image::RGB, pixels.width, pixels.height, false);
        juce::Image::BitmapData bitmap(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < pixels.height; ++y)
        {
            const auto* src = pixels.bytes.data() + (size_t) y * (size_t) pixels.width * 3;
            for (int x = 0; x < pixels.width; ++x, src += 3)
                reinterpret_cast<juce::PixelRGB*>(bitmap.getPixelPointer(x, y))->setARGB(0xff, src[0], src[1], src[2]);
        }
        return image;
    }
    return {};
}
} // namespace SafeImageDecoder
