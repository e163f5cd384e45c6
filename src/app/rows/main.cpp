// The reader of plan pages as rows, started by the program for each page so
// that a page made to hold the parser up costs that page alone.
#include "reading/contained_rows.h"

int main(int argc, char** argv) {
    return mirvel::serveRowsReader(argc, argv);
}
