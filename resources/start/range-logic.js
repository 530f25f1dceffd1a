// Rules of the practice range, free of the DOM so that node can check them.
//
// Minimap coordinates are pixels of the 290 x 90 minimap, x to the right, y down.
// A dot at column x covers columns x-2 .. x+1 (4 px); the screen frame with left
// column L and width w has dark-grey lines in columns L and L+w and light-grey lines
// in columns L+1 and L+w+1, so the light lines are exactly w apart.
(function(root) {
'use strict';

const MINIMAP_W = 290;
const MINIMAP_H = 90;
const VIEW_W = 1005;

// Base hold per tens digit 1..9; the program adds 50 ms per units digit.
const TENS_HOLD_MS = [425, 825, 1225, 1625, 2050, 2425, 2825, 3225, 3655];
const UNIT_MS = 50;
const ROUNDS_PER_MAP = 3;

function holdMsForPower(power) {
    const tens = Math.floor(power / 10);
    const units = power % 10;
    return TENS_HOLD_MS[tens - 1] + UNIT_MS * units;
}

// Powers 10..99 whose hold is nearest to `ms`. Several powers share a hold
// (18 and 20 are both 825 ms), so all equally near ones are returned, lowest
// first. A time more than half a unit step away from every hold is out of range.
function powerForHold(ms) {
    let best = Infinity;
    let powers = [];
    for (let p = 10; p <= 99; ++p) {
        const d = Math.abs(ms - holdMsForPower(p));
        if (d < best - 1e-9) {
            best = d;
            powers = [p];
        } else if (Math.abs(d - best) <= 1e-9) {
            powers.push(p);
        }
    }
    if (!(best <= UNIT_MS / 2))
        return {outOfRange: true, powers: []};
    return {outOfRange: false, powers};
}

// Small seeded generator so that a round number always gives the same round.
function makeRandom(seed) {
    let a = seed >>> 0;
    return function() {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

function randomInt(rnd, lo, hi) { return lo + Math.floor(rnd() * (hi - lo + 1)); }

function clampInt(v, lo, hi) { return Math.min(hi, Math.max(lo, Math.round(v))); }

// A map keeps its terrain and frame width for a few rounds, so the frame width
// changes only now and then, as it does when a real match moves to a new map.
function makeMap(mapNumber) {
    const rnd = makeRandom(0x51ed27 ^ Math.imul(mapNumber, 2654435761));
    return {
        number: mapNumber,
        frame: randomInt(rnd, 50, 90),
        hills: [
            {wave: 150 + rnd() * 90, phase: rnd() * 2 * Math.PI, size: 0.3},
            {wave: 45 + rnd() * 35, phase: rnd() * 2 * Math.PI, size: 0.17},
        ],
    };
}

// Ground height 0 (low) .. 1 (high) at a minimap column, continuous in x.
function groundHeight(map, x) {
    let h = 0.5;
    for (const hill of map.hills) {
        h += hill.size * Math.sin((2 * Math.PI * x) / hill.wave + hill.phase);
    }
    return Math.min(1, Math.max(0, h));
}

// Minimap row of the ground's top pixel: rows 50 (high) .. 74 (low).
function groundRow(map, x) { return 74 - Math.round(24 * groundHeight(map, x)); }

const DOT_MIN = 2;
const DOT_MAX = MINIMAP_W - 2;

// Frame left column that keeps the frame inside the minimap and shows the
// player, and the target as well when both fit on one screen.
function cameraLeft(player, target, frame) {
    const span = Math.abs(target - player);
    const centre = span <= frame * 0.8 ? (player + target) / 2 : player;
    return clampInt(centre - 1 - frame / 2, 0, Math.max(0, MINIMAP_W - frame - 2));
}

function makeRound(roundNumber) {
    const map = makeMap(Math.floor((roundNumber - 1) / ROUNDS_PER_MAP));
    const rnd = makeRandom(0x9e3779b9 ^ Math.imul(roundNumber, 40503));
    const player = randomInt(rnd, 8, 282);
    let target;
    do {
        target = randomInt(rnd, 8, 282);
    } while (Math.abs(target - player) < 20);
    const wind = randomInt(rnd, -20, 20) / 10;
    return finishRound({number: roundNumber, map, player, target, frame: map.frame, wind});
}

function finishRound(r) {
    const frameLeft =
        r.frameLeft === undefined ? cameraLeft(r.player, r.target, r.frame) : r.frameLeft;
    return {
        ...r,
        frameLeft,
        playerRow: r.playerRow === undefined ? groundRow(r.map, r.player) - 4 : r.playerRow,
        targetRow: r.targetRow === undefined ? groundRow(r.map, r.target) - 4 : r.targetRow,
    };
}

function numberParam(params, name) {
    const text = params.get(name);
    if (text === null || text.trim() === '')
        return undefined;
    const v = Number(text);
    return Number.isFinite(v) ? v : undefined;
}

// Round for a page address query (see the header of range.js for the format).
// Returns null when the query names no round, so the caller picks one at random.
function roundFromQuery(search) {
    const params = new URLSearchParams(search);
    const round = numberParam(params, 'round');
    const fixed = {
        player: numberParam(params, 'player'),
        target: numberParam(params, 'target'),
        frame: numberParam(params, 'frame'),
        wind: numberParam(params, 'wind'),
        frameLeft: numberParam(params, 'view'),
        playerRow: numberParam(params, 'playerRow'),
        targetRow: numberParam(params, 'targetRow'),
    };
    const anyFixed = Object.values(fixed).some((v) => v !== undefined);
    if (round === undefined && !anyFixed)
        return null;

    const base = makeRound(round === undefined ? 1 : Math.max(1, Math.round(round)));
    const r = {...base};
    if (fixed.player !== undefined)
        r.player = clampInt(fixed.player, DOT_MIN, DOT_MAX);
    if (fixed.target !== undefined)
        r.target = clampInt(fixed.target, DOT_MIN, DOT_MAX);
    if (fixed.frame !== undefined)
        r.frame = clampInt(fixed.frame, 2, MINIMAP_W - 2);
    if (fixed.wind !== undefined)
        r.wind = Math.round(fixed.wind * 10) / 10;
    // A dot's top row; it covers that row and the three below it.
    for (const dot of ['playerRow', 'targetRow']) {
        r[dot] = fixed[dot] === undefined ? undefined : clampInt(fixed[dot], 0, MINIMAP_H - 4);
    }
    r.frameLeft = fixed.frameLeft === undefined ?
        undefined :
        clampInt(fixed.frameLeft, 0, MINIMAP_W - r.frame - 2);
    return finishRound(r);
}

// Wind as the player reads it: tail wind is positive, head wind negative.
function windText(wind) {
    const size = Math.abs(wind).toFixed(1);
    if (wind > 0)
        return {size, direction: '顺风', entry: size};
    if (wind < 0)
        return {size, direction: '逆风', entry: '-' + size};
    return {size, direction: '无风', entry: '0'};
}

// Looks of the wind display, as games draw theirs: each round shows its wind in
// the next look (or the one ?look=N asks for), so the aid's wind reader can be
// tried on them all. font: CSS font; outline: stroke colour or null; back: plain,
// gradient or busy between two colours; arrow: none, line, block or triangle,
// placed before, after or above the number; sign: none, minus (head winds) or
// both; whole: "3" for 3.0.
const WIND_LOOKS = [
    {font: 'bold 14px "DejaVu Sans"', text: '#ffffff', outline: '#141414', back: 'busy',
     colours: ['#3c5a32', '#aa966e'], arrow: 'line', place: 'after', sign: 'none'},
    {font: '10px "Nimbus Sans"', text: '#191919', outline: null, back: 'plain',
     colours: ['#ebe8dc'], arrow: 'none', place: 'after', sign: 'minus'},
    {font: 'bold 18px "DejaVu Serif"', text: '#ffdc28', outline: null, back: 'plain',
     colours: ['#141e46'], arrow: 'triangle', place: 'before', sign: 'none'},
    {font: 'bold 12px "Nimbus Mono PS"', text: '#f0f0f0', outline: null, back: 'busy',
     colours: ['#0f1428', '#505a78'], arrow: 'none', place: 'after', sign: 'both'},
    {font: '24px "URW Gothic"', text: '#ffffff', outline: '#000000', back: 'gradient',
     colours: ['#5a96dc', '#c8dcf0'], arrow: 'block', place: 'above', sign: 'none'},
    {font: '16px "WenQuanYi Micro Hei"', text: '#5ae6ff', outline: null, back: 'plain',
     colours: ['#0a193c'], arrow: 'line', arrowColour: '#ff785a', place: 'before',
     sign: 'none', whole: true},
    {font: 'bold 20px "URW Bookman"', text: '#6e0000', outline: null, back: 'busy',
     colours: ['#e6e1d2', '#96a0aa'], arrow: 'none', place: 'after', sign: 'minus'},
    {font: 'bold 11px "Nimbus Sans Narrow"', text: '#ffffff', outline: null, back: 'plain',
     colours: ['#6e6e6e'], arrow: 'triangle', place: 'above', sign: 'none'},
    {font: 'bold 22px "C059"', text: '#ffeb3c', outline: '#000000', back: 'busy',
     colours: ['#286e28', '#78aa50'], arrow: 'block', place: 'after', sign: 'none'},
];

// The look of a round's wind display: `asked` (?look=N) when it names one, else
// the round number's, in turn.
function windLook(roundNumber, asked) {
    const n = WIND_LOOKS.length;
    const index = Number.isInteger(asked) && asked >= 0 && asked < n ?
        asked :
        ((roundNumber - 1) % n + n) % n;
    return {index, look: WIND_LOOKS[index]};
}

// The text a look shows for a wind (tail wind positive): its digits, and a sign
// where the look shows one.
function windDisplayText(look, wind) {
    const tenths = Math.round(Math.abs(wind) * 10);
    const digits = look.whole && tenths % 10 === 0 ? String(tenths / 10) :
                                                     (tenths / 10).toFixed(1);
    if (tenths === 0)
        return digits;
    if (look.sign === 'both')
        return (wind > 0 ? '+' : '-') + digits;
    if (look.sign === 'minus' && wind < 0)
        return '-' + digits;
    return digits;
}

// A key-down to key-up time as the page reports it. `power` is the lowest of
// the equally near powers (or "超出"), `powers` lists them all.
function holdReport(downStamp, upStamp) {
    const ms = upStamp - downStamp;
    const found = powerForHold(ms);
    return {
        ms,
        msText: ms.toFixed(1),
        power: found.outOfRange ? '超出' : String(found.powers[0]),
        powers: found.powers,
        label: found.outOfRange ? '超出' : found.powers.join(' 或 '),
    };
}

// Screen frame rows on the minimap: its bottom near the minimap's foot and a
// height in the view's proportions, never less than the 3 rows a line needs.
function frameRows(frame) {
    const height = Math.max(3, Math.min(60, Math.round((frame * 610) / VIEW_W)));
    return {top: 82 - height, bottom: 82};
}

// The scan key the program names in the address's fragment ("#scan-key=Ctrl%2BF6"),
// for the page's help line; F3 when there is none, or it is no plain key name.
function scanKeyFromHash(hash) {
    const match = /(?:^#|&)scan-key=([^&]*)/.exec(hash || '');
    let name = '';
    try {
        name = match ? decodeURIComponent(match[1]) : '';
    } catch (e) {
        name = '';
    }
    return /^[A-Za-z0-9+]{1,24}$/.test(name) ? name : 'F3';
}

const api = {
    scanKeyFromHash,
    MINIMAP_W,
    MINIMAP_H,
    VIEW_W,
    TENS_HOLD_MS,
    holdMsForPower,
    powerForHold,
    holdReport,
    makeRandom,
    makeMap,
    makeRound,
    groundHeight,
    groundRow,
    cameraLeft,
    roundFromQuery,
    windText,
    windLook,
    windDisplayText,
    WIND_LOOKS,
    frameRows,
};
if (typeof module === 'object' && module.exports)
    module.exports = api;
else
    root.RangeLogic = api;
})(this);
