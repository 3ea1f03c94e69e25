# The pictures of the demo and of the README, shared by demo.sh and docs-images.sh: each function
# takes the tool, the output file and a size.

# The default look, the Moon enlarged so that its maria show.
moon_picture() {
  "$1" --size "$3" --set diameter=0.55 --set centerY=0.55 --quiet -o "$2"
}

# Every look in a labelled grid, each tile of that size.
looks_picture() {
  "$1" --size "$3" --set diameter=0.6 --set centerY=0.5 --quiet --contact-sheet "$2"
}
