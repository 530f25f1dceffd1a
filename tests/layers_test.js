// The layers of docs/architecture.md as a fact: every #include of the product's
// code names a folder that the table there lets the including folder use.
// Run: node --test tests/layers_test.js
'use strict';

const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const path = require('node:path');

const root = path.join(__dirname, '..');

// The table's rows: the folders of the first cell, and what the last cell allows
// ("`x/`", "`x/` (y)" for folder y of the row alone, "everything below").
function readTable() {
    const text = fs.readFileSync(path.join(root, 'docs', 'architecture.md'), 'utf8');
    const rows = text.split('\n').filter((l) => /^\| `[a-z]+\/`/.test(l));
    const table = [];
    for (const row of rows) {
        const cells = row.split('|').slice(1, -1).map((c) => c.trim());
        const folders = [...cells[0].matchAll(/`([a-z]+)\/`/g)].map((m) => m[1]);
        const allowed = [];
        for (const m of cells[cells.length - 1].matchAll(/`([a-z]+)\/`(?: \(([a-z]+)\))?/g))
            allowed.push({folder: m[1], only: m[2] && folders.includes(m[2]) ? m[2] : null});
        table.push({folders, allowed, everythingBelow: /everything below/.test(cells[cells.length - 1])});
    }
    return table;
}

function sourcesOf(folder) {
    const out = [];
    const walk = (dir) => {
        for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
            const full = path.join(dir, entry.name);
            if (entry.isDirectory()) walk(full);
            else if (/\.(h|cpp)$/.test(entry.name)) out.push(full);
        }
    };
    walk(path.join(root, folder));
    return out;
}

// May `from` include a header of `to`?
function allowedIn(table, from, to) {
    if (from === to) return true;
    const row = table.find((r) => r.folders.includes(from));
    if (!row) return false;
    if (row.everythingBelow) return table.some((r) => r.folders.includes(to));
    return row.allowed.some((a) => a.folder === to && (a.only === null || a.only === from));
}

test('the table names every folder of the product', () => {
    const table = readTable();
    const named = table.flatMap((r) => r.folders).sort();
    assert.deepEqual(named, ['aiming', 'app', 'executor', 'locator', 'net', 'platform', 'portal',
                             'solver', 'ui', 'windread']);
});

test('a folder includes only what the table allows it', () => {
    const table = readTable();
    const wrong = [];
    for (const folder of table.flatMap((r) => r.folders)) {
        for (const file of sourcesOf(folder)) {
            const text = fs.readFileSync(file, 'utf8');
            for (const m of text.matchAll(/^#include "([a-z]+)\/[^"]+"/gm)) {
                if (!allowedIn(table, folder, m[1]))
                    wrong.push(`${path.relative(root, file)} includes ${m[0].slice(10)}`);
            }
        }
    }
    assert.deepEqual(wrong, []);
});

test('the rule itself: an include up a layer, or beside, is refused', () => {
    const table = readTable();
    const rows = [
        ['net', 'locator', false],    // up
        ['net', 'solver', false],     // beside, below the handlers
        ['solver', 'ui', false],
        ['executor', 'aiming', false],  // aiming is the locator's alone
        ['locator', 'aiming', true],
        ['ui', 'net', true],
        ['app', 'platform', true],
        ['platform', 'net', false],
        ['platform', 'platform', true],
    ];
    for (const [from, to, want] of rows)
        assert.equal(allowedIn(table, from, to), want, `${from} -> ${to}`);
});
