#pragma once
// The inline 24 x 24 white icons of the sign-in dialog's social card and tab strip.

namespace SignInIcons
{
/** Three finder squares (hollow rings with solid centres) and a scatter of small squares. */
inline constexpr const char* qrCode =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' width='24' height='24'>"
    "<path fill='#ffffff' fill-rule='evenodd' d='M2 2h8v8H2zM4 4v4h4V4zM14 2h8v8h-8zM16 4v4h4V4zM2 14h8v8H2zM4 16v4h4v-4z'/>"
    "<rect fill='#ffffff' x='5' y='5' width='2' height='2'/><rect fill='#ffffff' x='17' y='5' width='2' height='2'/>"
    "<rect fill='#ffffff' x='5' y='17' width='2' height='2'/>"
    "<rect fill='#ffffff' x='13' y='13' width='3' height='3'/><rect fill='#ffffff' x='18' y='13' width='3' height='3'/>"
    "<rect fill='#ffffff' x='15' y='17' width='3' height='3'/><rect fill='#ffffff' x='19' y='19' width='3' height='3'/>"
    "<rect fill='#ffffff' x='13' y='20' width='2' height='2'/></svg>";

/** An apple with a leaf and a bite. */
inline constexpr const char* apple =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' width='24' height='24'>"
    "<path fill='#ffffff' d='M16.4 12.6c0-2.3 1.9-3.4 2-3.5-1.1-1.6-2.8-1.8-3.4-1.8-1.4-.1-2.8.9-3.5.9-.7 0-1.8-.8-3-.8"
    "-1.5 0-3 .9-3.8 2.3-1.6 2.8-.4 7 1.2 9.3.8 1.1 1.7 2.4 2.9 2.3 1.2 0 1.6-.7 3-.7s1.8.7 3 .7c1.3 0 2.1-1.1 2.8-2.3"
    ".9-1.3 1.3-2.6 1.3-2.6s-2.5-1-2.5-3.8zM14.1 5.7c.6-.8 1.1-1.9 1-3-.9 0-2.1.6-2.7 1.4-.6.7-1.1 1.8-1 2.9 1 .1 2.1-.5 2.7-1.3z'/>"
    "</svg>";

/** The letter G drawn as an open ring with a bar. */
inline constexpr const char* google =
    "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' width='24' height='24'>"
    "<path fill='#ffffff' d='M21.6 10.2H12v3.9h5.5c-.5 2.5-2.7 4.2-5.5 4.2-3.4 0-6.2-2.8-6.2-6.3S8.6 5.7 12 5.7c1.5 0 2.9.5"
    " 4 1.5l2.9-2.9C17 2.6 14.6 1.6 12 1.6 6.3 1.6 1.7 6.3 1.7 12s4.6 10.4 10.3 10.4c5.9 0 9.9-4.2 9.9-10 0-.8-.1-1.5-.3-2.2z'/>"
    "</svg>";
} // namespace SignInIcons
