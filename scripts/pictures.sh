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

# The real sky over Lisbon across a lunation, every two days and 101 minutes so that the Moon
# stands near the meridian in each tile, by day and by night; tiles of that size.
sky_sequence_picture() {
  "$1" --at 2024-04-10T13:45Z --site 38.72,-9.14,50 --frames 0-14 --fps 1 --set skyTimeScale=178920 \
    --size "$3" --set verticalFov=1.6 --set centerY=0.5 --quiet --frame-sheet "$2"
}

# The total solar eclipse of 2024-04-08 at 18:17 UTC, from the point of greatest eclipse (the
# fourth argument, LAT,LON,ELEVATION, places it elsewhere).
eclipse_2024_picture() {
  "$1" --at 2024-04-08T18:17Z --site "${4:-25.29,-104.12,1000}" --frames 0 --size "$3" \
    --set verticalFov=3 --set centerY=0.5 --quiet -o "$2"
}
