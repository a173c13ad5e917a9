// The engine names its rows by their text.
const char* const first = "drive";
