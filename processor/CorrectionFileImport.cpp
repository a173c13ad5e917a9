#include "processor/CorrectionFileImport.h"

#include "common/RegularFile.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <numeric>

namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kDesignRate = 48000.0;

// Splits at any of the break characters; a double quote quotes a token. Empty tokens are dropped
// and surrounding quotes removed.
juce::StringArray tokenise(const juce::String& text, const char* breakCharacters)
{
    juce::StringArray tokens;
    tokens.addTokens(text, breakCharacters, "\"");
    juce::StringArray result;
    for (const auto& t : tokens)
    {
        auto token = t.trim();
        if (token.length() >= 2 && token.startsWithChar('"') && token.endsWithChar('"'))
            token = token.substring(1, token.length() - 1);
        if (token.isNotEmpty())
            result.add(token);
    }
    return result;
}

bool isComment(const juce::String& line)
{
    return line.startsWithChar('#') || line.startsWithChar('/');
}

// The token after the first token equal to keyword (case-insensitive), or empty.
juce::String valueAfter(const juce::StringArray& tokens, const char* keyword)
{
    for (int i = 0; i < tokens.size(); ++i)
        if (tokens[i].equalsIgnoreCase(keyword))
            return i + 1 < tokens.size() ? tokens[i + 1] : juce::String();
    return {};
}

enum class FilterType
{
    none,
    peaking,
    lowShelf,
    highShelf
};

FilterType filterTypeOf(const juce::String& name)
{
    const auto t = name.toUpperCase();
    if (t == "PK" || t == "PEQ")
        return FilterType::peaking;
    if (t == "LS" || t == "LSC" || t == "LOW_SHELF" || t == "LOWSHELF")
        return FilterType::lowShelf;
    if (t == "HS" || t == "HSC" || t == "HIGH_SHELF" || t == "HIGHSHELF")
        return FilterType::highShelf;
    return FilterType::none;
}

CorrectionFileImport::Biquad designFilter(FilterType type, double fc, double gainDb, double q)
{
    const double A = std::pow(10.0, gainDb / 40.0);
    const double w0 = 2.0 * kPi * fc / kDesignRate;
    const double c = std::cos(w0);
    const double alpha = std::sin(w0) / (2.0 * q);
    const double sq = 2.0 * std::sqrt(A) * alpha;
    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    switch (type)
    {
        case FilterType::peaking:
            b0 = 1 + alpha * A;
            b1 = -2 * c;
            b2 = 1 - alpha * A;
            a0 = 1 + alpha / A;
            a1 = -2 * c;
            a2 = 1 - alpha / A;
            break;
        case FilterType::lowShelf:
            b0 = A * ((A + 1) - (A - 1) * c + sq);
            b1 = 2 * A * ((A - 1) - (A + 1) * c);
            b2 = A * ((A + 1) - (A - 1) * c - sq);
            a0 = (A + 1) + (A - 1) * c + sq;
            a1 = -2 * ((A - 1) + (A + 1) * c);
            a2 = (A + 1) + (A - 1) * c - sq;
            break;
        case FilterType::highShelf:
            b0 = A * ((A + 1) + (A - 1) * c + sq);
            b1 = -2 * A * ((A - 1) + (A + 1) * c);
            b2 = A * ((A + 1) + (A - 1) * c - sq);
            a0 = (A + 1) - (A - 1) * c + sq;
            a1 = 2 * ((A - 1) - (A + 1) * c);
            a2 = (A + 1) - (A - 1) * c - sq;
            break;
        case FilterType::none: break;
    }
    CorrectionFileImport::Biquad f;
    if (std::fabs(a0) < 1e-12)
        return f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
}

// Reads a frequency and a gain from the first two tokens, as the row and graphic-EQ layouts do.
bool readPoint(const juce::StringArray& tokens, float& frequency, float& gain)
{
    if (tokens.size() < 2)
        return false;
    if (!CorrectionFileImport::parseFloatToken(tokens[0], frequency) || !(frequency > 0.0f && frequency <= 24000.0f))
        return false;
    return CorrectionFileImport::parseFloatToken(tokens[1], gain);
}

bool isValidUtf8Text(const juce::MemoryBlock& data)
{
    const auto* bytes = static_cast<const char*>(data.getData());
    const auto size = data.getSize();
    if (std::find(bytes, bytes + size, '\0') != bytes + size)
        return false;
    return juce::CharPointer_UTF8::isValidString(bytes, (int) size);
}
} // namespace

bool CorrectionFileImport::parseFloatToken(const juce::String& token, float& value)
{
    const auto trimmed = token.trim();
    if (trimmed.isEmpty())
        return false;
    const std::string text = trimmed.toStdString();
    const char* begin = text.c_str();
    char* end = nullptr;
    const double v = std::strtod(begin, &end);
    if (end == begin)
        return false;
    for (const char* p = end; *p != '\0'; ++p)
        if (*p != ' ' && *p != '\t')
            return false;
    if (!std::isfinite(v) || !std::isfinite(static_cast<float>(v)))
        return false;
    value = static_cast<float>(v);
    return true;
}

void CorrectionFileImport::appendFrequencyDbRows(const juce::StringArray& lines, std::vector<float>& frequencies,
                                                 std::vector<float>& leftDb, std::vector<float>& rightDb)
{
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (line.isEmpty() || isComment(line))
            continue;
        const auto tokens = tokenise(line, ", \t");
        float f = 0, left = 0;
        if (!readPoint(tokens, f, left))
            continue;
        float right = left;
        if (tokens.size() >= 3 && !parseFloatToken(tokens[2], right))
            right = left;
        frequencies.push_back(f);
        leftDb.push_back(left);
        rightDb.push_back(right);
    }
}

bool CorrectionFileImport::normaliseCorrectionCurves(std::vector<float>& frequencies, std::vector<float>& leftDb,
                                                     std::vector<float>& rightDb)
{
    if (frequencies.size() < 2 || leftDb.size() != frequencies.size() || rightDb.size() != frequencies.size())
        return false;

    struct Point
    {
        float f, l, r;
    };
    std::vector<Point> points;
    points.reserve(frequencies.size());
    for (size_t i = 0; i < frequencies.size(); ++i)
        if (std::isfinite(frequencies[i]) && std::isfinite(leftDb[i]) && std::isfinite(rightDb[i])
            && frequencies[i] > 0.0f)
            points.push_back({frequencies[i], leftDb[i], rightDb[i]});
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.f < b.f; });

    frequencies.clear();
    leftDb.clear();
    rightDb.clear();
    for (const auto& p : points)
    {
        if (!frequencies.empty() && std::fabs(p.f - frequencies.back()) <= 1e-4f)
        {
            leftDb.back() = p.l;
            rightDb.back() = p.r;
            continue;
        }
        frequencies.push_back(p.f);
        leftDb.push_back(p.l);
        rightDb.push_back(p.r);
    }
    return frequencies.size() >= 2;
}

bool CorrectionFileImport::collectParametricFilters(const juce::StringArray& lines, std::vector<Biquad>& filters,
                                                    double& preampDb)
{
    preampDb = 0.0;
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (line.isEmpty() || isComment(line))
            continue;
        if (line.startsWithIgnoreCase("Preamp:"))
        {
            const auto tokens = tokenise(line.fromFirstOccurrenceOf(":", false, false), " \t");
            float v = 0;
            if (!tokens.isEmpty() && parseFloatToken(tokens[0], v))
                preampDb = v;
            continue;
        }
        if (!line.startsWithIgnoreCase("Filter"))
            continue;

        const auto tokens = tokenise(line, " :\t");
        FilterType type = FilterType::none;
        for (int i = 0; i < tokens.size(); ++i)
        {
            if (tokens[i].equalsIgnoreCase("OFF"))
                break;
            if (tokens[i].equalsIgnoreCase("ON"))
            {
                if (i + 1 < tokens.size())
                    type = filterTypeOf(tokens[i + 1]);
                break;
            }
        }
        if (type == FilterType::none)
            continue;

        float fc = 0, gain = 0, q = 0.70710677f;
        if (!parseFloatToken(valueAfter(tokens, "Fc"), fc) || !parseFloatToken(valueAfter(tokens, "Gain"), gain))
            continue;
        float parsedQ = 0;
        if (parseFloatToken(valueAfter(tokens, "Q"), parsedQ))
            q = parsedQ;
        if (!(fc > 0.0f && fc < 24000.0f) || !std::isfinite(gain) || !(std::isfinite(q) && q > 0.0f))
            continue;
        filters.push_back(designFilter(type, fc, gain, q));
    }
    return !filters.empty();
}

void CorrectionFileImport::evaluateCascade(const std::vector<Biquad>& filters, double preampDb,
                                           std::vector<float>& frequencies, std::vector<float>& levelsDb)
{
    frequencies.resize(512);
    levelsDb.resize(512);
    for (int j = 0; j < 512; ++j)
    {
        const double f = std::pow(10.0, std::log10(20.0) + 3.0 * j / 511.0);
        const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / kDesignRate);
        const std::complex<double> z2 = z1 * z1;
        double level = preampDb;
        for (const auto& b : filters)
        {
            const auto h = (b.b0 + b.b1 * z1 + b.b2 * z2) / (1.0 + b.a1 * z1 + b.a2 * z2);
            level += 20.0 * std::log10(std::max(std::abs(h), 1e-12));
        }
        frequencies[(size_t) j] = static_cast<float>(f);
        levelsDb[(size_t) j] = static_cast<float>(level);
    }
}

void CorrectionFileImport::appendGraphicEqEntries(const juce::StringArray& lines, std::vector<float>& frequencies,
                                                  std::vector<float>& levelsDb)
{
    for (const auto& raw : lines)
    {
        const auto line = raw.trim();
        if (!line.startsWithIgnoreCase("GraphicEQ:"))
            continue;
        juce::StringArray entries;
        entries.addTokens(line.fromFirstOccurrenceOf(":", false, false), ";", "");
        for (const auto& entry : entries)
        {
            float f = 0, gain = 0;
            if (readPoint(tokenise(entry.trim(), ", \t"), f, gain))
            {
                frequencies.push_back(f);
                levelsDb.push_back(gain);
            }
        }
    }
}

CorrectionFileImport::Result CorrectionFileImport::importText(const juce::String& text, const juce::String& extension,
                                                              const juce::String& fileName)
{
    Result result;
    if (text.trim().isEmpty())
    {
        result.error = Error::fileEmpty;
        return result;
    }

    // A byte-order mark at the start is no part of the first row.
    juce::StringArray lines;
    lines.addLines(text.startsWithChar(static_cast<juce::juce_wchar>(0xfeff)) ? text.substring(1) : text);

    std::vector<float> f, l, r;
    if (extension.equalsIgnoreCase("csv"))
    {
        appendFrequencyDbRows(lines, f, l, r);
    }
    else
    {
        std::vector<Biquad> filters;
        double preamp = 0.0;
        if (collectParametricFilters(lines, filters, preamp))
        {
            evaluateCascade(filters, preamp, f, l);
            r = l;
        }
        if (f.empty())
        {
            appendGraphicEqEntries(lines, f, l);
            r = l;
        }
        if (f.empty())
        {
            r.clear();
            appendFrequencyDbRows(lines, f, l, r);
            if (r.empty())
                r = l;
        }
    }

    if (!normaliseCorrectionCurves(f, l, r))
    {
        result.error = Error::noValidPoints;
        return result;
    }
    if ((int) f.size() > maxPoints)
    {
        result.error = Error::tooManyPoints;
        return result;
    }
    for (size_t i = 0; i < f.size(); ++i)
        if (std::fabs(l[i]) > maxAbsGainDb || std::fabs(r[i]) > maxAbsGainDb)
        {
            result.error = Error::gainOutOfRange;
            return result;
        }

    result.curve.frequencies = std::move(f);
    result.curve.leftDb = std::move(l);
    result.curve.rightDb = std::move(r);
    result.curve.fileName = fileName;
    return result;
}

CorrectionFileImport::Result CorrectionFileImport::importFile(const juce::File& file)
{
    Result result;
    if (file.getFullPathName().isEmpty() || !file.existsAsFile())
    {
        result.error = Error::fileMissing;
        return result;
    }
    if (file.getSize() > maxFileBytes)
    {
        result.error = Error::fileTooLarge;
        return result;
    }
    // Only a regular file is read: a FIFO or device at the path would never end.
    juce::MemoryBlock data;
    if (!RegularFile::readData(file, maxFileBytes + 1, data))
    {
        result.error = Error::fileUnreadable;
        return result;
    }
    if (data.getSize() == 0)
    {
        result.error = Error::fileEmpty;
        return result;
    }
    if (data.getSize() > (size_t) maxFileBytes)
    {
        result.error = Error::fileTooLarge; // grew between the size check and the read
        return result;
    }
    if (!isValidUtf8Text(data))
    {
        result.error = Error::notText;
        return result;
    }
    const auto text = juce::String::fromUTF8(static_cast<const char*>(data.getData()), (int) data.getSize());
    return importText(text, file.getFileExtension().trimCharactersAtStart("."), file.getFileNameWithoutExtension());
}

juce::String CorrectionFileImport::errorText(Error error)
{
    switch (error)
    {
        case Error::none: return {};
        case Error::fileMissing: return "Correction file not found";
        case Error::fileUnreadable: return "Correction file could not be read";
        case Error::fileEmpty: return "Correction file is empty";
        case Error::fileTooLarge: return "Correction file is too large";
        case Error::notText: return "Correction file is not a text file";
        case Error::noValidPoints: return "Correction file holds fewer than two valid points";
        case Error::tooManyPoints: return "Correction file holds too many points";
        case Error::gainOutOfRange: return "Correction file holds gains beyond 48 dB";
    }
    return {};
}
