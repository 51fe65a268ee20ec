#!/bin/sh
# The programs start without the libraries of text recognition, speech and the HTTPS client:
# each comes in a module loaded on first use, which sits beside the programs.
#   start_libraries.sh PROGRAM...
status=0
for program in "$@"; do
  libraries=$(ldd "$program") || exit 1
  for late in libtesseract liblept libespeak-ng libpulse-simple libpulse.so libcurl; do
    if printf '%s\n' "$libraries" | grep -q "$late"; then
      echo "$program links $late before main()"
      status=1
    fi
  done
done
folder=$(dirname "$1")
for module in lumera-ocr lumera-speech lumera-http; do
  if ! test -f "$folder/$module.so"; then
    echo "no $module.so beside $1"
    status=1
  fi
done
exit $status
