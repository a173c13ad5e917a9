/*
 * Checks FFT routines against slow reference sums, and their tables and edge cases against closed
 * forms or hand-worked values. Helpers convert between complex vectors and the interleaved real,
 * imaginary doubles that the routines use, then wrap the two whole transforms so that a test
 * passes only samples and a direction. Short lengths are compared in full with naiveDft, and long
 * ones at selected bins with directBin. The later tests call the lower-level routines directly, so
 * they must first build twiddle or chirp tables of matching size. The whole transforms divide by
 * the length in the inverse direction, while the power-of-two routines leave that to the caller.
 */
#include "engine/kernels/fft_routines.h"

#include "tests/support/TestSignals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

using tessaly::test::naiveDft;
using tessaly::test::relativeError;
using Complex = std::complex<double>;

namespace
{
// Element i comes from doubles 2i and 2i + 1, so a trailing unpaired double would be dropped by
// the integer division.
std::vector<Complex> toComplex(const std::vector<double>& interleaved)
{
    std::vector<Complex> out(interleaved.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = {interleaved[2 * i], interleaved[2 * i + 1]};
    return out;
}

std::vector<double> interleave(const std::vector<Complex>& z)
{
    std::vector<double> out(2 * z.size());
    for (size_t i = 0; i < z.size(); ++i)
    {
        out[2 * i] = z[i].real();
        out[2 * i + 1] = z[i].imag();
    }
    return out;
}

// Real input of n samples yields the full n complex bins, not just the lower half, hence 2n output
// doubles.
std::vector<Complex> realTransform(const std::vector<double>& x, bool inverse)
{
    // The workspace persists between calls, so a transform starts with whatever earlier lengths
    // and directions left there and its result must not depend on it. Sharing it also means this
    // helper cannot run on several threads at once.
    static std::vector<double> workspace(GENFIR_FFT_WORKSPACE_DOUBLES);
    std::vector<double> y(2 * x.size());
    genfir_real_transform(workspace.data(), x.data(), (int) x.size(), inverse ? 1 : 0, y.data());
    return toComplex(y);
}

std::vector<Complex> complexTransform(const std::vector<Complex>& x, bool inverse)
{
    static std::vector<double> workspace(GENFIR_FFT_WORKSPACE_DOUBLES);
    auto data = interleave(x);
    // Input and output are the same buffer, so each use of this helper also exercises in-place
    // operation.
    genfir_complex_transform(workspace.data(), data.data(), (int) x.size(), inverse ? 1 : 0, data.data());
    return toComplex(data);
}

std::vector<Complex> complexNoise(int n, std::uint32_t seed)
{
    // The two parts use neighbouring seeds, so callers that need independent data should keep
    // their seeds more than one apart.
    const auto re = tessaly::test::noise(n, seed);
    const auto im = tessaly::test::noise(n, seed + 1);
    std::vector<Complex> out((size_t) n);
    for (int i = 0; i < n; ++i)
        out[(size_t) i] = {re[(size_t) i], im[(size_t) i]};
    return out;
}

// Direct evaluation of selected bins, for lengths where a full direct transform is too slow.
Complex directBin(const std::vector<Complex>& x, size_t k, bool inverse)
{
    const auto n = x.size();
    long double re = 0, im = 0;
    const long double sign = inverse ? 1.0L : -1.0L;
    for (size_t j = 0; j < n; ++j)
    {
        // The angle depends only on k * j modulo n, so the reduction is done in integers before
        // any rounding can occur. For n = 65536 and k = j = 65535 the product is about 4.3e9, yet
        // r is 1, and the angle stays below one full turn. The 64-bit type keeps the product from
        // wrapping.
        const auto r = (unsigned long long) k * j % n;
        const long double angle = sign * 2.0L * std::numbers::pi_v<long double> * (long double) r / (long double) n;
        re += (long double) x[j].real() * std::cos(angle) - (long double) x[j].imag() * std::sin(angle);
        im += (long double) x[j].real() * std::sin(angle) + (long double) x[j].imag() * std::cos(angle);
    }
    if (inverse)
    {
        re /= (long double) n;
        im /= (long double) n;
    }
    return {(double) re, (double) im};
}

// Returns the largest absolute difference over the sampled bins, divided by the largest magnitude
// anywhere in got. An output of zeros falls back to a divisor of 1, which makes the result an
// absolute error.
double spotCheckError(const std::vector<Complex>& x, const std::vector<Complex>& got, bool inverse)
{
    const size_t n = x.size();
    double maxRef = 0;
    for (const auto& v : got)
        maxRef = std::max(maxRef, std::abs(v));
    double maxDiff = 0;
    // Samples cluster at both ends and around the middle, plus a few scattered bins. For n = 1536
    // the last two are 977 and 12345 % 1536 = 57. The unsigned subtractions need n of at least 2,
    // which holds because callers come here only above 1024.
    for (size_t k : {(size_t) 0, (size_t) 1, (size_t) 2, (size_t) 3, n / 3, n / 2 - 1, n / 2, n / 2 + 1, n - 2, n - 1,
                     (size_t) 977 % n, (size_t) 12345 % n})
        maxDiff = std::max(maxDiff, std::abs(got[k] - directBin(x, k, inverse)));
    return maxDiff / (maxRef > 0 ? maxRef : 1.0);
}

std::vector<Complex> asComplex(const std::vector<double>& x)
{
    return std::vector<Complex>(x.begin(), x.end());
}
} // namespace

class TransformAgainstDirectSum : public ::testing::TestWithParam<int>
{};

// Every length class: 1, 2, powers of two, even lengths that are not powers of two, odd lengths.
INSTANTIATE_TEST_SUITE_P(LengthClasses, TransformAgainstDirectSum,
                         ::testing::Values(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 30, 32, 64, 100, 127, 128,
                                           250, 256, 510, 512, 1000, 1024, 1536, 2047, 2048, 3000, 4096, 6000, 8192,
                                           12000, 16384, 32768, 44100, 65534, 65535, 65536));

TEST_P(TransformAgainstDirectSum, RealAndComplexTransformsMatchInBothDirections)
{
    const int n = GetParam();
    const auto x = tessaly::test::noise(n, 17u + (unsigned) n);
    const auto z = complexNoise(n, 99u + (unsigned) n);
    const bool full = n <= 1024; // direct sums beyond this are slow; spot-check bins instead

    for (bool inverse : {false, true})
    {
        SCOPED_TRACE(inverse ? "inverse" : "forward");
        const auto realOut = realTransform(x, inverse);
        const auto complexOut = complexTransform(z, inverse);
        ASSERT_EQ(realOut.size(), (size_t) n);
        if (full)
        {
            EXPECT_LT(relativeError(realOut, naiveDft(asComplex(x), inverse)), 1e-9);
            EXPECT_LT(relativeError(complexOut, naiveDft(z, inverse)), 1e-9);
        }
        else
        {
            EXPECT_LT(spotCheckError(asComplex(x), realOut, inverse), 1e-9);
            EXPECT_LT(spotCheckError(z, complexOut, inverse), 1e-9);
        }

        // Real input: bins 0 and N/2 are real and the upper half mirrors the lower half exactly.
        EXPECT_EQ(realOut[0].imag(), 0.0);
        // An odd length has no middle bin: for n = 5, index 2 is an ordinary complex value whose
        // mirror is bin 3.
        if (n % 2 == 0)
        {
            EXPECT_EQ(realOut[(size_t) n / 2].imag(), 0.0);
        }
        // For n = 6 this pairs 1 with 5, 2 with 4, and 3 with itself, which holds because that bin
        // has a zero imaginary part. At n = 1 the body does not run.
        for (int k = 1; k < n; ++k)
            ASSERT_EQ(realOut[(size_t) (n - k)], std::conj(realOut[(size_t) k])) << "bin " << k;
    }

    // Round trips.
    const auto back = complexTransform(realTransform(x, false), true);
    // This error is absolute and covers two things: the recovered samples, and the imaginary
    // parts, which must vanish because the input was real. The trip returns x without rescaling
    // since only the inverse divides by n.
    double err = 0;
    for (int i = 0; i < n; ++i)
    {
        err = std::max(err, std::abs(back[(size_t) i].real() - x[(size_t) i]));
        err = std::max(err, std::abs(back[(size_t) i].imag()));
    }
    EXPECT_LT(err, 1e-12);
    EXPECT_LT(relativeError(complexTransform(complexTransform(z, false), true), z), 1e-12);
}

TEST(TwiddleTables, ValuesAndExactSymmetries)
{
    for (int P : {4, 8, 16, 1024, 65536, 131072})
    {
        // Each table has P / 2 + 1 entries because it covers the half turn from 0 to pi with both
        // ends included.
        std::vector<double> c((size_t) P / 2 + 1), s((size_t) P / 2 + 1), si((size_t) P / 2 + 1);
        genfir_make_twiddle_tables(P, c.data(), s.data(), si.data());
        for (int k = 0; k <= P / 2; ++k)
        {
            const double angle = 2.0 * std::numbers::pi * k / P;
            ASSERT_NEAR(c[(size_t) k], std::cos(angle), 1e-15);
            // The s table holds the negated sine, for the forward direction, and si holds the
            // positive sine, for the inverse. Passing one or the other is how the tests below
            // choose a direction.
            ASSERT_NEAR(s[(size_t) k], -std::sin(angle), 1e-15);
            ASSERT_EQ(si[(size_t) k], -s[(size_t) k]);
            // Equality here is exact, not approximate. At k = P / 4 the entry is its own partner,
            // so it must equal its negative and be exactly zero, whereas std::cos of the rounded
            // pi / 2 gives a tiny nonzero value.
            ASSERT_EQ(c[(size_t) (P / 2 - k)], -c[(size_t) k]);
            ASSERT_EQ(s[(size_t) (P / 2 - k)], s[(size_t) k]);
        }
        EXPECT_EQ(c[0], 1.0);
        EXPECT_EQ(c[(size_t) P / 4], 0.0);
        EXPECT_EQ(s[(size_t) P / 4], -1.0);
    }
}

TEST(Chirp, IsSymmetricWithExactIntegerReduction)
{
    for (int M : {1, 3, 8, 4095})
        for (int inverse : {0, 1})
        {
            // The chirp has 2M - 1 complex entries, for offsets -(M - 1) to M - 1, with offset 0
            // at index M - 1. M = 1 leaves just the centre.
            std::vector<double> w((size_t) (2 * (2 * M - 1)));
            genfir_make_chirp(M, inverse, w.data());
            const auto chirp = toComplex(w);
            const int centre = M - 1;
            EXPECT_EQ(chirp[(size_t) centre], Complex(1.0, 0.0));
            for (int j = 1; j < M; ++j)
            {
                ASSERT_EQ(chirp[(size_t) (centre + j)], chirp[(size_t) (centre - j)]);
                // The phase pi * j * j / M repeats whenever j * j grows by 2M, so the square is
                // reduced exactly first. For M = 8 and j = 5, 25 % 16 gives r = 9.
                const double r = (double) ((long long) j * j % (2LL * M));
                const double angle = (inverse ? -1.0 : 1.0) * std::numbers::pi * r / M;
                ASSERT_NEAR(chirp[(size_t) (centre + j)].real(), std::cos(angle), 1e-15);
                ASSERT_NEAR(chirp[(size_t) (centre + j)].imag(), std::sin(angle), 1e-15);
            }
        }
    // A length that is already a power of two comes back unchanged. The other two results are the
    // first power of two not below 2n - 1: 11 gives 16, and 131069 gives 131072.
    EXPECT_EQ(genfir_convolution_length(6), 16);
    EXPECT_EQ(genfir_convolution_length(4096), 4096);
    EXPECT_EQ(genfir_convolution_length(65535), 131072);
}

TEST(NamedTransformRoutines, PowerOfTwoRoutineIsUnscaledInBothDirections)
{
    const int n = 64;
    std::vector<double> c(n / 2 + 1), s(n / 2 + 1), si(n / 2 + 1), work(2 * n), y(2 * n);
    genfir_make_twiddle_tables(n, c.data(), s.data(), si.data());

    std::vector<double> ones(n, 1.0);
    // Starting from -1, a value no transform length can have, shows that the routine really stores
    // the count.
    int count = -1;
    // A constant input puts its whole sum in bin 0, so an unscaled transform gives 64 there and
    // zero in the other bins.
    genfirhcv2_FFTImplementationCal(work.data(), ones.data(), n, y.data(), &count, n, c.data(), n / 2 + 1, s.data());
    EXPECT_EQ(count, n);
    EXPECT_NEAR(y[0], n, 1e-12);
    for (int i = 2; i < 2 * n; ++i)
        EXPECT_NEAR(y[(size_t) i], 0.0, 1e-12);

    const auto x = tessaly::test::noise(n, 5);
    genfirpv1_FFTImplementationCall(work.data(), x.data(), n, y.data(), &count, n, c.data(), n / 2 + 1, si.data());
    auto expected = naiveDft(asComplex(x), true);
    // naiveDft divides by n in the inverse direction, so its result is multiplied back to match
    // the unscaled routine.
    for (auto& v : expected)
        v *= (double) n;
    EXPECT_LT(relativeError(toComplex(y), expected), 1e-12);

    // N = 2 and N = 4.
    for (int small : {2, 4})
    {
        std::vector<double> cs(small / 2 + 1), ss(small / 2 + 1);
        // The third table may be null when only the forward direction is needed.
        genfir_make_twiddle_tables(small, cs.data(), ss.data(), nullptr);
        const std::vector<double> in = {1.0, 2.0, -0.5, 4.0};
        genfirpv1_FFTImplementationCall(work.data(), in.data(), small, y.data(), &count, small, cs.data(),
                                        small / 2 + 1, ss.data());
        // For length 2 only the first two inputs count, giving bins 3 and -1. The buffers are
        // sized for 64 points, so just the first 2 * small doubles of y belong to this result.
        std::vector<double> head(in.begin(), in.begin() + small);
        EXPECT_LT(relativeError(toComplex(std::vector<double>(y.begin(), y.begin() + 2 * small)),
                                naiveDft(asComplex(head), false)),
                  1e-15);
    }
}

TEST(NamedTransformRoutines, ShortInputIsZeroExtended)
{
    const int n = 16;
    std::vector<double> c(n / 2 + 1), s(n / 2 + 1), work(2 * n), y(2 * n);
    genfir_make_twiddle_tables(n, c.data(), s.data(), nullptr);
    // Covers no data at all, an odd count below half the length, and exactly half. The samples
    // present are given by nx while n stays the transform length.
    for (int nx : {0, 5, 8})
    {
        const auto x = tessaly::test::noise(nx, 3);
        std::vector<double> padded(n, 0.0);
        std::copy(x.begin(), x.end(), padded.begin());
        int count = 0;
        genfirpv1_FFTImplementationCall(work.data(), x.data(), nx, y.data(), &count, n, c.data(), n / 2 + 1, s.data());
        EXPECT_LT(relativeError(toComplex(y), naiveDft(asComplex(padded), false)), 1e-14) << "nx " << nx;
    }
}

TEST(NamedTransformRoutines, ChirpRoutinesForSixPoints)
{
    const int n = 6;
    const int P = genfir_convolution_length(n);
    ASSERT_EQ(P, 16);
    std::vector<double> c(P / 2 + 1), s(P / 2 + 1), si(P / 2 + 1);
    genfir_make_twiddle_tables(P, c.data(), s.data(), si.data());
    // The chirps are built for half the length, since six real samples are handled as three
    // complex ones. With M = 3 that is 5 complex entries, or 10 doubles, which equals 2 * (n - 1).
    std::vector<double> forwardChirp(2 * (n - 1)), inverseChirp(2 * (n - 1));
    genfir_make_chirp(n / 2, 0, forwardChirp.data());
    genfir_make_chirp(n / 2, 1, inverseChirp.data());
    std::vector<double> work(genfir_chirp_real_work_doubles(P)), y(2 * n);
    const int tableSize[2] = {1, P / 2 + 1};

    const std::vector<double> x = {0.5, -1.0, 2.0, 0.25, -3.0, 1.5};
    // The cosine table appears twice, once paired with s and once with si, because the convolution
    // needs power-of-two transforms in both directions.
    genfirhcv2_b_FFTImplementationC(work.data(), x.data(), n, y.data(), n, n, P, forwardChirp.data(), n - 1, c.data(),
                                    tableSize, s.data(), c.data(), si.data());
    EXPECT_LT(relativeError(toComplex(y), naiveDft(asComplex(x), false)), 1e-14);

    // A unit impulse has the same value in each bin, so the result exposes the scale directly: 1 /
    // 6 here shows that this routine applies the inverse scaling itself.
    const std::vector<double> delta = {1, 0, 0, 0, 0, 0};
    int count = 0;
    genfirhcv2_c_FFTImplementationC(work.data(), delta.data(), n, y.data(), &count, n, n, P, inverseChirp.data(), n - 1,
                                    c.data(), tableSize, s.data(), c.data(), si.data());
    EXPECT_EQ(count, n);
    for (int k = 0; k < n; ++k)
    {
        EXPECT_NEAR(y[(size_t) (2 * k)], 1.0 / n, 1e-15);
        EXPECT_NEAR(y[(size_t) (2 * k + 1)], 0.0, 1e-15);
    }
}

// Each output is the real part of a complex element of a times a real element of b, and a
// single-element operand is repeated. The first size is a count but the second is a last index, so
// 2 means three values and 0 means one. In the final call, real parts 2, -1 and 0.5 times 1, 10
// and 100 give 2, -10 and 50.
TEST(NamedTransformRoutines, BinaryExpandBroadcastsLengthOneOperands)
{
    const std::vector<double> a = {2.0, 9.0, -1.0, 7.0, 0.5, 3.0}; // three complex values
    const std::vector<double> b = {1.0, 10.0, 100.0};
    std::vector<double> out(3);

    EXPECT_EQ(genfirpv1_binary_expand_op(out.data(), a.data(), 1, b.data(), 2), 3);
    EXPECT_EQ(out, (std::vector<double>{2.0, 20.0, 200.0}));

    const std::vector<double> single = {4.0};
    EXPECT_EQ(genfirhcv2_binary_expand_op(out.data(), a.data(), 3, single.data(), 0), 3);
    EXPECT_EQ(out, (std::vector<double>{8.0, -4.0, 2.0}));

    EXPECT_EQ(genfirpv1_binary_expand_op(out.data(), a.data(), 3, b.data(), 2), 3);
    EXPECT_EQ(out, (std::vector<double>{2.0, -10.0, 50.0}));
}

// The value 42 marks y as untouched, and it is checked after all three calls. The buffers are
// tiny, so the over-long call depends on the length being rejected before any data is accessed.
TEST(WholeTransforms, LengthsOutsideTheRangeWriteNothing)
{
    std::vector<double> workspace(GENFIR_FFT_WORKSPACE_DOUBLES);
    std::vector<double> x(4, 1.0), y(8, 42.0);
    genfir_real_transform(workspace.data(), x.data(), 0, 0, y.data());
    genfir_complex_transform(workspace.data(), x.data(), -3, 0, y.data());
    genfir_real_transform(workspace.data(), x.data(), GENFIR_FFT_MAX_LENGTH + 2, 0, y.data());
    for (double v : y)
        EXPECT_EQ(v, 42.0);
}

TEST(NamedTransformRoutines, TableDrivenComplexRadix2)
{
    const int n = 32;
    std::vector<double> c(n / 2 + 1), s(n / 2 + 1), si(n / 2 + 1);
    genfir_make_twiddle_tables(n, c.data(), s.data(), si.data());
    const auto z = complexNoise(n, 21);
    auto padded = z;
    // The reference is zeroed from sample 20 on, while x still carries noise there. A match
    // therefore shows that the routine ignores input beyond the count it is given.
    std::fill(padded.begin() + 20, padded.end(), Complex{});

    std::vector<double> y(2 * n);
    const auto x = interleave(z);
    EXPECT_EQ(genfir_radix2_complex(x.data(), 20, n, c.data(), s.data(), y.data()), n);
    EXPECT_LT(relativeError(toComplex(y), naiveDft(padded, false)), 1e-14);

    // In place, inverse direction, unscaled.
    auto inPlace = x;
    genfir_radix2_complex(inPlace.data(), n, n, c.data(), si.data(), inPlace.data());
    auto expected = naiveDft(z, true);
    for (auto& v : expected)
        v *= (double) n;
    EXPECT_LT(relativeError(toComplex(inPlace), expected), 1e-14);

    // 24 is not a power of two, and a return of 0 instead of the length reports the refusal.
    EXPECT_EQ(genfir_radix2_complex(x.data(), n, 24, c.data(), s.data(), y.data()), 0);
}
