// Rules of the practice range start page, checked without a browser.
// Run: node --test tests/e2e/page_logic_test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const R = require(path.join(__dirname, '..', '..', 'resources', 'start', 'range-logic.js'));

// The program's hold: base of the tens digit plus 50 ms per unit.
const BASE = [425, 825, 1225, 1625, 2050, 2425, 2825, 3225, 3655];
const holdOf = (p) => BASE[Math.floor(p / 10) - 1] + 50 * (p % 10);

test('a hold of exactly a power\'s time gives that power among equally near ones', () => {
    for (let p = 10; p <= 99; ++p) {
        const found = R.powerForHold(holdOf(p));
        assert.equal(found.outOfRange, false, `power ${p}`);
        assert.ok(found.powers.includes(p), `power ${p}: ${found.powers}`);
        for (const q of found.powers)
            assert.equal(holdOf(q), holdOf(p), `${q} shares ${p}'s hold`);
    }
});

test('hold times map to the nearest powers, out of range past half a step', () => {
    const rows = [
        [2450.3, [58]],
        [2460, [58]],  // 58 is 2450, 61 is 2475: the tens overlap
        [2470, [61]],
        [2062, [50]],  // 49 is 2075, 50 is 2050: nearer to 50
        [2070, [49]],
        [825, [18, 20]],
        [400, [10]],
        [399.9, null],
        [4130, [99]],
        [4130.1, null],
        [0, null],
        [-5, null],
    ];
    for (const [ms, want] of rows) {
        const found = R.powerForHold(ms);
        if (want === null)
            assert.equal(found.outOfRange, true, `${ms} ms`);
        else
            assert.deepEqual(found.powers, want, `${ms} ms`);
    }
});

test('hold report: one-decimal time, lowest power, 超出 outside', () => {
    const rows = [
        [100, 2550.34, '2450.3', '58', '58'],
        [0, 825, '825.0', '18', '18 或 20'],
        [10, 310, '300.0', '超出', '超出'],
    ];
    for (const [down, up, msText, power, label] of rows) {
        const r = R.holdReport(down, up);
        assert.deepEqual([r.msText, r.power, r.label], [msText, power, label]);
    }
});

test('query: explicit values override the round and are kept inside the minimap', () => {
    const rows = [
        [
            '?player=40&target=200&frame=60&wind=-1.5',
            {player: 40, target: 200, frame: 60, wind: -1.5, number: 1}
        ],
        ['?round=7&frame=55', {...pick(R.makeRound(7), 'player', 'target', 'number'), frame: 55}],
        ['?player=0&target=999', {player: 2, target: 288}],
        ['?frame=60&view=500', {frame: 60, frameLeft: 228}],
        ['?frame=300&view=10', {frame: 288, frameLeft: 0}],
        ['?wind=1.25', {wind: 1.3}],
        ['?round=2&player=abc', pick(R.makeRound(2), 'player', 'target', 'frame', 'wind')],
    ];
    for (const [query, want] of rows) {
        const r = R.roundFromQuery(query);
        assert.deepEqual(pick(r, ...Object.keys(want)), want, query);
    }
    assert.equal(R.roundFromQuery(''), null);
    assert.equal(R.roundFromQuery('?player=abc'), null);
    assert.deepEqual(R.roundFromQuery('?round=5'), R.makeRound(5));
});

test('dot rows follow the terrain of an overridden position', () => {
    const r = R.roundFromQuery('?round=4&player=100&target=30');
    assert.equal(r.playerRow, R.groundRow(r.map, 100) - 4);
    assert.equal(r.targetRow, R.groundRow(r.map, 30) - 4);
});

test('dot rows given in the address place the dots, within the minimap', () => {
    const rows = [
        ['?round=4&playerRow=10&targetRow=86', 10, 86],
        ['?round=4&targetRow=87', undefined, 86],  // the dot's last row is the minimap's
        ['?round=4&playerRow=-5', 0, undefined],
    ];
    for (const [query, playerRow, targetRow] of rows) {
        const r = R.roundFromQuery(query);
        const ground = R.makeRound(4);
        assert.equal(r.playerRow, playerRow === undefined ? ground.playerRow : playerRow, query);
        assert.equal(r.targetRow, targetRow === undefined ? ground.targetRow : targetRow, query);
    }
});

test('generated rounds fit the minimap and the scan\'s reach', () => {
    const widths = new Set();
    for (let n = 1; n <= 600; ++n) {
        const r = R.makeRound(n);
        const where = `round ${n}`;
        widths.add(r.frame);
        assert.ok(r.frame >= 50 && r.frame <= 90, where);
        // A map lasts three rounds: the frame width changes only now and then.
        if ((n - 1) % 3)
            assert.equal(r.frame, R.makeRound(n - 1).frame, where);
        assert.ok(Math.abs(r.target - r.player) >= 20, where);
        assert.ok(r.wind >= -2 && r.wind <= 2 && Number.isInteger(Math.round(r.wind * 10)), where);
        // Frame columns L .. L+w+1 lie inside the minimap and show the player.
        assert.ok(r.frameLeft >= 0 && r.frameLeft + r.frame + 1 <= R.MINIMAP_W - 1, where);
        assert.ok(r.player - 2 >= r.frameLeft && r.player + 1 <= r.frameLeft + r.frame + 1, where);
        // 4 x 4 dots and the frame stay inside the minimap's 90 rows.
        for (const row of [r.playerRow, r.targetRow])
            assert.ok(row >= 0 && row + 3 < 90, where);
        const rows = R.frameRows(r.frame);
        assert.ok(rows.top >= 0 && rows.bottom < 90 && rows.bottom - rows.top >= 2, where);
    }
    assert.ok(widths.size > 20, `only ${widths.size} widths`);
});

test('wind texts: positive is 顺风, negative 逆风 with the sign the program takes', () => {
    const rows = [
        [1.3, '1.3', '顺风', '1.3'],
        [-0.5, '0.5', '逆风', '-0.5'],
        [-2, '2.0', '逆风', '-2.0'],
        [0, '0.0', '无风', '0'],
    ];
    for (const [wind, size, direction, entry] of rows) {
        assert.deepEqual(R.windText(wind), {size, direction, entry}, `${wind}`);
    }
});

function pick(obj, ...keys) { return Object.fromEntries(keys.map((k) => [k, obj[k]])); }

test('the help line names the scan key from the fragment, or F3', () => {
    const rows = [
        ['#scan-key=F6', 'F6'],
        ['#scan-key=Ctrl%2BF6', 'Ctrl+F6'],
        ['#round=2&scan-key=Ctrl%2BShift%2BF5', 'Ctrl+Shift+F5'],
        ['', 'F3'],
        ['#scan-key=', 'F3'],
        ['#scan-key=%3Cb%3Ex%3C%2Fb%3E', 'F3'],  // markup is no key name
        ['#scan-key=%E0%A4%A', 'F3'],            // broken escape
        ['#scan-key=' + 'A'.repeat(24), 'A'.repeat(24)],
        ['#scan-key=' + 'A'.repeat(25), 'F3'],
        ['#other-scan-key=F6', 'F3'],
    ];
    for (const [hash, want] of rows)
        assert.equal(R.scanKeyFromHash(hash), want, hash);
});

test('the wind display: each round its look in turn, or the one asked for', () => {
    const n = R.WIND_LOOKS.length;
    assert.ok(n >= 8);
    const table = [
        [1, undefined, 0], [2, undefined, 1], [n, undefined, n - 1], [n + 1, undefined, 0],
        // Asked: the first and the last look; past them, or not a whole number, the round's.
        [5, 0, 0], [5, n - 1, n - 1], [5, n, 4], [5, -1, 4], [5, 1.5, 4],
    ];
    for (const [round, asked, index] of table)
        assert.equal(R.windLook(round, asked).index, index, `round ${round} asked ${asked}`);
});

test('the wind display shows the digits, and a sign where its look has one', () => {
    const look = (sign, whole) => ({sign, whole});
    const table = [
        [look('none'), 2.5, '2.5'], [look('none'), -2.5, '2.5'],
        [look('minus'), 2.5, '2.5'], [look('minus'), -2.5, '-2.5'],
        [look('both'), 2.5, '+2.5'], [look('both'), -0.3, '-0.3'], [look('both'), 0, '0.0'],
        [look('none', true), 3, '3'], [look('none', true), 3.1, '3.1'], [look('minus', true), -9.9, '-9.9'],
    ];
    for (const [l, wind, text] of table)
        assert.equal(R.windDisplayText(l, wind), text, `${JSON.stringify(l)} ${wind}`);
});
