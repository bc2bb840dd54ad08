#!/bin/sh
# A converter that writes the PDF: copies the input (%1) to the output (%2) and notes its
# arguments, one a line, beside the output.
printf "%s\n" "$@" > "$(dirname "$2")/argv.txt"
cp "$1" "$2"
