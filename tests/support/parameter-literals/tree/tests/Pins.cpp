// Tests pin stored bytes.
const char* const stored = "<LIMITER_PARAMS drive=\"4\"/>";
const char* const id = "drive";
