// The palette, type scale and spacing of every layout, in design units (see README.md:
// 1 unit is 0.5 dp on a small 360 x 640 dp phone, the smallest screen the layouts serve,
// and about 0.57 dp on a typical phone). The sizes hold at 0.5: body text 32 = 16 dp,
// targets 96 = 48 dp, fine print 24 = 12 dp.
.pragma library

// The most used components (CvnText, CvnButton, CvnTextField, SelectionList, Icon, ...)
// repeat some of these values as literals, which cost nothing at creation; the layout
// tests hold each repeated value to the one here.

// Ink on paper; contrast on white: ink 16:1, inkSecondary 7.6:1, brand 8.4:1.
var ink = "#1B1F24"
var inkSecondary = "#4A5561"
var paper = "#FFFFFF"
var brand = "#0B4F8A"
var brandDark = "#083B68"
var brandTint = "#E6EEF6"
// The accent: text and icons on white only (4.7:1); the fill only behind dark text.
var accentText = "#B35C00"
var accentFill = "#F2A900"
var accentTint = "#FFF4DB"
var error = "#B3261E"
var errorTint = "#FBEAE9"
var success = "#1E6B3A"
var successTint = "#E7F3EB"
var screen = "#F4F6F8"
var border = "#D5DBE1"
// Outlines of unchosen controls and open marks (3.3:1 on white, enough for a non-text shape).
var borderStrong = "#7D8894"
// The hint in an empty field: lighter than secondary text and set in italics, so an empty
// field never reads as filled in; 4.75:1 on the field's white (paper).
var placeholder = "#6A7480"
var scrim = "#66000000"

var font = "Roboto"
var titleSize = 44
var headingSize = 36
var bodySize = 32
var labelSize = 27
var noteSize = 27
var fineSize = 24

var margin = 40
var gap = 28
var smallGap = 14
var targetHeight = 96
var rowHeight = 104
var radius = 14
var borderWidth = 2
var focusWidth = 4
var headerHeight = 104
var logoBarHeight = 76
