#!/usr/bin/env node
// Turns the ZIP code table of the npm package zipcodes 8.0.0 (BSD licence, Dav Glass)
// into service/data/us-places.tsv, the gazetteer the service compiles in. Redo it with:
//
//   cd "$(mktemp -d)" && npm pack zipcodes@8.0.0 && tar xzf zipcodes-8.0.0.tgz
//   node /path/to/scripts/make-us-places.js package/lib/codes.js > service/data/us-places.tsv
//
// One row per place (a city name within a state, as the source spells it):
//   state  city  lat  lon  zips
// where lat and lon are the medians of the place's ZIP positions, taken one coordinate at
// a time: a median ignores the odd ZIP placed far from its town (one of New York's lies
// thousands of miles away), which would drag a mean off. zips lists the place's ZIP codes,
// ascending, separated by spaces. Kept: the 50 states and the District of Columbia, ZIPs
// that have a position, and names that are places (names with digits or "&" belong to
// ZIPs of single businesses or events). A ZIP east of the antimeridian is dropped too: the
// only one is Wake Island's, filed under Hawaii but in no state. Rows are sorted by state,
// then city.
'use strict';

const path = require('path');

const STATES = new Set(
  ('AL AK AZ AR CA CO CT DE DC FL GA HI ID IL IN IA KS KY LA ME MD MA MI MN MS MO MT NE NV ' +
   'NH NJ NM NY NC ND OH OK OR PA RI SC SD TN TX UT VT VA WA WV WI WY').split(' '));

function median(values) {
  const s = [...values].sort((a, b) => a - b);
  const mid = s.length >> 1;
  return s.length % 2 ? s[mid] : (s[mid - 1] + s[mid]) / 2;
}

function main() {
  const source = process.argv[2];
  if (!source) {
    process.stderr.write('usage: make-us-places.js PATH/TO/zipcodes/lib/codes.js\n');
    process.exit(2);
  }
  const { codes } = require(path.resolve(source));
  const places = new Map();
  for (const r of Object.values(codes)) {
    if (!STATES.has(r.state)) continue;
    if (typeof r.latitude !== 'number' || typeof r.longitude !== 'number') continue;
    if (!r.latitude || !r.longitude || r.longitude > 0) continue;
    const city = String(r.city).trim().replace(/\s+/g, ' ');
    if (!city || /[0-9&\t]/.test(city)) continue;
    const key = r.state + '\t' + city;
    if (!places.has(key)) places.set(key, { state: r.state, city, lats: [], lons: [], zips: [] });
    const p = places.get(key);
    p.lats.push(r.latitude);
    p.lons.push(r.longitude);
    p.zips.push(String(r.zip));
  }
  const rows = [...places.values()].sort((a, b) =>
    a.state < b.state ? -1 : a.state > b.state ? 1 : a.city < b.city ? -1 : a.city > b.city ? 1 : 0);
  const out = ['# state\tcity\tlat\tlon\tzips (from zipcodes 8.0.0; see us-places.LICENSE)'];
  for (const p of rows) {
    p.zips.sort();
    out.push([p.state, p.city, median(p.lats).toFixed(4), median(p.lons).toFixed(4),
              p.zips.join(' ')].join('\t'));
  }
  process.stdout.write(out.join('\n') + '\n');
}

main();
