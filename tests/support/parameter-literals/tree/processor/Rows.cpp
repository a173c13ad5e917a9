// The processor declares the trees from the rows.
const char* const firstMain = "input";
