// The palette and type scale of every layout, in design units.
.pragma library

var ink = "#1B1F24"
var inkSecondary = "#4A5561"
var paper = "#FFFFFF"
var brand = "#0B4F8A"
var accentText = "#B35C00"
var accentFill = "#F2A900"
var error = "#B3261E"
var success = "#1E6B3A"
var screen = "#F4F6F8"
var border = "#D5DBE1"
var scrim = "#66000000"

var font = "Roboto"
var titleSize = 42
var headingSize = 36
var bodySize = 30
var labelSize = 26
var noteSize = 25
var targetHeight = 88
var radius = 14
var margin = 40
var gap = 24
