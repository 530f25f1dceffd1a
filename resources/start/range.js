// Practice range: a small artillery scene with a minimap for the aiming aid to scan
// and a SPACE hold meter that turns a hold back into the power it stands for.
//
// Address query, all parts optional:
//   ?round=N       round N of a fixed series; the map (terrain, frame width) changes
//                  every 3 rounds. 新一局 / N then go on with round N+1.
//   &player=X      player dot column on the minimap, 2..288 (the dot covers X-2..X+1)
//   &target=X      target dot column, 2..288
//   &frame=W       frame width: columns between the two light-grey lines
//   &wind=V        wind, one decimal; positive is 顺风, negative 逆风
//   &view=L        column of the frame's left dark-grey line (default: the camera
//                  follows the player)
//   &playerRow=Y   player dot's top row, 0..86 (the dot covers Y..Y+3; default: on
//                  the ground)
//   &targetRow=Y   target dot's top row, 0..86
// Parts not given come from the round (round 1 when only these are given); dot rows
// follow the terrain. Without any of them the page starts at a random round.
// Example: index.html?player=40&target=200&frame=60&wind=-1.5
//
// For checks from outside: window.rangeRound is the round shown, window.holds lists
// every hold as {down, up, ms, power, repeats} (event timestamps in ms). #lastHold
// carries data-ms (one decimal), data-power (the nearest power, the lowest one when
// several share the nearest hold, 超出 out of range) and data-powers (all of them);
// #minimap carries the round as data-*.
(function() {
'use strict';

const L = window.RangeLogic;

// The four colours the aid's scan looks for; nothing else on the page uses them.
const DARK_GREY = 'rgb(102,102,102)';
const LIGHT_GREY = 'rgb(153,153,153)';
const PLAYER_BLUE = 'rgb(0,51,204)';
const TARGET_RED = 'rgb(255,0,0)';

// Longest hold the meter shows: power 99 plus half a unit step.
const METER_MAX_MS = L.holdMsForPower(99) + 25;

const scene = document.getElementById('scene').getContext('2d');
const minimapCanvas = document.getElementById('minimap');
const minimap = minimapCanvas.getContext('2d');
minimap.imageSmoothingEnabled = false;

const $ = (id) => document.getElementById(id);

const state = {
    roundOffset: 0,  // added to the shown round number to pick the round
    shownNumber: 1,
    round: null,
    angle: 45,
    holdDown: null,  // timeStamp of the key-down of the hold in progress
    repeats: 0,
    flashUntil: 0,
};

window.holds = [];

// ---- rounds -------------------------------------------------------------------

function startRound(round, shownNumber) {
    state.round = round;
    state.shownNumber = shownNumber;
    window.rangeRound = round;
    drawMinimap(round);
    drawScene();
    showRoundTexts(round);
}

function nextRound() {
    const shown = state.shownNumber + 1;
    startRound(L.makeRound(state.roundOffset + shown), shown);
}

function showRoundTexts(r) {
    $('roundLabel').textContent = `第 ${state.shownNumber} 局`;
    $('reference').textContent =
        `参考：距离 ${Math.abs(r.target - r.player)} 像素 · 框宽 ${r.frame}`;

    const w = L.windText(r.wind);
    const out = $('wind');
    out.dataset.wind = w.entry;
    out.textContent = `${w.size} ${w.direction}`;
    $('windEntry').textContent = `程序风力框填 ${w.entry}`;

    // Tail wind blows from the player towards the target.
    const towardsRight = r.target >= r.player;
    const blowsRight = r.wind === 0 ? towardsRight : r.wind > 0 === towardsRight;
    if (r.wind !== 0)
        out.textContent = `${blowsRight ? '→' : '←'} ${w.size} ${w.direction}`;
    const arrow = $('windArrow');
    const half = 50 * Math.min(1, Math.abs(r.wind) / 2);
    arrow.style.width = `${half}%`;
    arrow.style.left = blowsRight ? '50%' : `${50 - half}%`;
    drawWindDisplay(r, blowsRight);

    Object.assign(minimapCanvas.dataset, {
        player: r.player,
        playerRow: r.playerRow,
        target: r.target,
        targetRow: r.targetRow,
        frame: r.frame,
        frameLeft: r.frameLeft,
        wind: r.wind.toFixed(1),
    });
}

// ---- the wind as a game shows it -------------------------------------------------

const askedLook = (() => {
    const v = new URLSearchParams(location.search).get('look');
    return v === null || !/^[0-9]+$/.test(v) ? undefined : Number(v);
})();

// The arrow's outline, pointing right from (0, 0), for a font `h` pixels high.
function arrowPath(kind, h) {
    const p = new Path2D();
    if (kind === 'triangle') {
        p.moveTo(0, 0), p.lineTo(1.3 * h, 0.4 * h), p.lineTo(0, 0.8 * h), p.closePath();
        return {path: p, width: 1.3 * h, height: 0.8 * h};
    }
    const line = kind === 'line';
    const length = 1.6 * h;
    const headLength = (line ? 0.45 : 0.6) * h, headHalf = (line ? 0.27 : 0.4) * h;
    const shaft = line ? Math.max(2, h / 7) : 0.35 * h;
    p.rect(0, headHalf - shaft / 2, length - headLength + 1, shaft);
    p.moveTo(length - headLength, 0);
    p.lineTo(length, headHalf);
    p.lineTo(length - headLength, 2 * headHalf);
    p.closePath();
    return {path: p, width: length, height: 2 * headHalf};
}

function drawWindDisplay(r, blowsRight) {
    const canvas = $('windDisplay');
    const {index, look} = L.windLook(state.shownNumber, askedLook);
    canvas.dataset.look = index;
    const ratio = window.devicePixelRatio || 1;
    const w = 160, h = 64;
    canvas.width = Math.round(w * ratio);
    canvas.height = Math.round(h * ratio);
    const ctx = canvas.getContext('2d');
    ctx.setTransform(ratio, 0, 0, ratio, 0, 0);
    // The background, busy with shapes that follow the round.
    if (look.back === 'gradient') {
        const g = ctx.createLinearGradient(0, 0, w, h);
        g.addColorStop(0, look.colours[0]);
        g.addColorStop(1, look.colours[1]);
        ctx.fillStyle = g;
    } else {
        ctx.fillStyle = look.colours[0];
    }
    ctx.fillRect(0, 0, w, h);
    if (look.back === 'busy') {
        const rnd = L.makeRandom(state.shownNumber * 7919 + 17);
        const [a, b] = look.colours.map((c) => [1, 3, 5].map((i) => parseInt(c.substr(i, 2), 16)));
        for (let i = 0; i < 40; ++i) {
            const t = rnd();
            ctx.fillStyle = `rgb(${a.map((v, k) => Math.round(v + t * (b[k] - v))).join(',')})`;
            const x = rnd() * w, y = rnd() * h, sx = 4 + rnd() * h, sy = 4 + rnd() * h;
            if (i % 2 === 0) {
                ctx.beginPath();
                ctx.ellipse(x + sx / 2, y + sy / 2, sx / 2, sy / 2, 0, 0, 2 * Math.PI);
                ctx.fill();
            } else {
                ctx.fillRect(x, y, sx, sy);
            }
        }
    }
    // The number, and the arrow beside or above it, together in the middle.
    ctx.font = look.font;
    const text = L.windDisplayText(look, r.wind);
    const m = ctx.measureText(text);
    const textW = m.actualBoundingBoxRight + m.actualBoundingBoxLeft;
    const textH = m.actualBoundingBoxAscent + m.actualBoundingBoxDescent;
    const size = parseFloat(/([0-9.]+)px/.exec(look.font)[1]);
    const arrow = look.arrow === 'none' ? null : arrowPath(look.arrow, size);
    const gap = 0.4 * size;
    let boxW = textW, boxH = textH;
    if (arrow && look.place === 'above')
        boxW = Math.max(textW, arrow.width), boxH = textH + gap + arrow.height;
    else if (arrow)
        boxW = textW + gap + arrow.width, boxH = Math.max(textH, arrow.height);
    const left = Math.round((w - boxW) / 2), top = Math.round((h - boxH) / 2);
    let textX = left, textY = top, arrowX = left, arrowY = top;
    if (arrow && look.place === 'above') {
        textX += (boxW - textW) / 2, textY += arrow.height + gap;
        arrowX += (boxW - arrow.width) / 2;
    } else if (arrow && look.place === 'before') {
        textX += arrow.width + gap, textY += (boxH - textH) / 2;
        arrowY += (boxH - arrow.height) / 2;
    } else if (arrow) {
        textY += (boxH - textH) / 2;
        arrowX += textW + gap, arrowY += (boxH - arrow.height) / 2;
    }
    const outlineWidth = look.outline ? Math.max(2, size / 7) : 0;
    ctx.lineJoin = 'round';
    const x = textX + m.actualBoundingBoxLeft, y = textY + m.actualBoundingBoxAscent;
    if (look.outline) {
        ctx.strokeStyle = look.outline;
        ctx.lineWidth = outlineWidth;
        ctx.strokeText(text, x, y);
    }
    ctx.fillStyle = look.text;
    ctx.fillText(text, x, y);
    if (!arrow || r.wind === 0)
        return;
    ctx.save();
    ctx.translate(arrowX + (blowsRight ? 0 : arrow.width), arrowY);
    ctx.scale(blowsRight ? 1 : -1, 1);
    if (look.outline) {
        ctx.strokeStyle = look.outline;
        ctx.lineWidth = outlineWidth;
        ctx.stroke(arrow.path);
    }
    ctx.fillStyle = look.arrowColour || look.text;
    ctx.fill(arrow.path);
    ctx.restore();
}

// ---- minimap ------------------------------------------------------------------

// Integer rectangles only: no edge blends into a colour the scan could match.
function drawMinimap(r) {
    const ctx = minimap;
    ctx.fillStyle = 'rgb(22,34,50)';
    ctx.fillRect(0, 0, L.MINIMAP_W, L.MINIMAP_H);

    for (let x = 0; x < L.MINIMAP_W; ++x) {
        const top = L.groundRow(r.map, x + 0.5);
        ctx.fillStyle = 'rgb(86,132,64)';
        ctx.fillRect(x, top, 1, 1);
        ctx.fillStyle = 'rgb(58,92,48)';
        ctx.fillRect(x, top + 1, 1, L.MINIMAP_H - top - 1);
    }

    const rows = L.frameRows(r.frame);
    const left = r.frameLeft;
    const right = left + r.frame;
    const height = rows.bottom - rows.top + 1;
    ctx.fillStyle = 'rgb(255,255,255)';
    ctx.fillRect(left, rows.top, r.frame + 2, 1);
    ctx.fillRect(left, rows.bottom, r.frame + 2, 1);
    // Each side is a dark line with a light one just right of it; the aid takes
    // the frame width from the light lines' columns.
    ctx.fillStyle = DARK_GREY;
    ctx.fillRect(left, rows.top, 1, height);
    ctx.fillRect(right, rows.top, 1, height);
    ctx.fillStyle = LIGHT_GREY;
    ctx.fillRect(left + 1, rows.top, 1, height);
    ctx.fillRect(right + 1, rows.top, 1, height);

    ctx.fillStyle = PLAYER_BLUE;
    ctx.fillRect(r.player - 2, r.playerRow, 4, 4);
    ctx.fillStyle = TARGET_RED;
    ctx.fillRect(r.target - 2, r.targetRow, 4, 4);
}

// ---- scene --------------------------------------------------------------------

const VIEW_H = 610;

// Screen x of a minimap column: the light frame lines' pixel centres are the
// screen's left and right edges.
function screenX(r, mx) { return ((mx - (r.frameLeft + 1.5)) * L.VIEW_W) / r.frame; }

function minimapX(r, sx) { return r.frameLeft + 1.5 + (sx * r.frame) / L.VIEW_W; }

function groundY(r, mx) { return 310 + 190 * (1 - L.groundHeight(r.map, mx)); }

function drawScene() {
    const r = state.round;
    const ctx = scene;
    const sky = ctx.createLinearGradient(0, 0, 0, VIEW_H);
    sky.addColorStop(0, 'rgb(92,150,220)');
    sky.addColorStop(0.55, 'rgb(178,214,244)');
    sky.addColorStop(1, 'rgb(214,232,250)');
    ctx.fillStyle = sky;
    ctx.fillRect(0, 0, L.VIEW_W, VIEW_H);

    drawSun(ctx);
    drawClouds(ctx, r);
    drawFarHills(ctx, r);
    drawGround(ctx, r);

    const towardsRight = r.target >= r.player;
    drawTank(ctx, r, r.player, 'rgb(52,104,196)', towardsRight ? 1 : -1, '我方');
    drawTank(ctx, r, r.target, 'rgb(196,70,52)', towardsRight ? -1 : 1, '目标');
    drawOffScreenMarks(ctx, r);
}

function drawSun(ctx) {
    const glow = ctx.createRadialGradient(330, 190, 10, 330, 190, 70);
    glow.addColorStop(0, 'rgba(255,244,190,0.9)');
    glow.addColorStop(1, 'rgba(255,244,190,0)');
    ctx.fillStyle = glow;
    ctx.fillRect(250, 110, 160, 160);
    ctx.fillStyle = 'rgb(255,236,150)';
    ctx.beginPath();
    ctx.arc(330, 190, 24, 0, 2 * Math.PI);
    ctx.fill();
}

// White puffs only: blended over the blue sky they never come out grey.
function drawClouds(ctx, r) {
    const rnd = L.makeRandom(r.map.number * 7919 + 13);
    for (let i = 0; i < 6; ++i) {
        const x = rnd() * 1100 - 50 - ((r.frameLeft * 0.4) % 200);
        const y = 90 + rnd() * 120;
        const size = 24 + rnd() * 20;
        ctx.fillStyle = 'rgba(255,255,255,0.8)';
        ctx.beginPath();
        ctx.ellipse(x, y, size * 1.8, size * 0.7, 0, 0, 2 * Math.PI);
        ctx.ellipse(x - size * 0.8, y + 4, size, size * 0.55, 0, 0, 2 * Math.PI);
        ctx.ellipse(x + size * 0.3, y - size * 0.4, size, size * 0.7, 0, 0, 2 * Math.PI);
        ctx.fill();
    }
}

function drawFarHills(ctx, r) {
    ctx.fillStyle = 'rgb(132,170,200)';
    ctx.beginPath();
    ctx.moveTo(0, VIEW_H);
    for (let x = 0; x <= L.VIEW_W; x += 5) {
        const mx = minimapX(r, x) * 0.35;
        ctx.lineTo(x, 240 + 38 * Math.sin(mx / 6 + 1) + 16 * Math.sin(mx / 2.3));
    }
    ctx.lineTo(L.VIEW_W, VIEW_H);
    ctx.fill();
}

function drawGround(ctx, r) {
    const soil = ctx.createLinearGradient(0, 310, 0, VIEW_H);
    soil.addColorStop(0, 'rgb(104,160,72)');
    soil.addColorStop(0.25, 'rgb(122,104,66)');
    soil.addColorStop(1, 'rgb(84,66,44)');
    ctx.fillStyle = soil;
    ctx.beginPath();
    ctx.moveTo(0, VIEW_H);
    for (let x = 0; x <= L.VIEW_W; x += 3)
        ctx.lineTo(x, groundY(r, minimapX(r, x)));
    ctx.lineTo(L.VIEW_W, VIEW_H);
    ctx.fill();

    ctx.strokeStyle = 'rgb(70,130,50)';
    ctx.lineWidth = 5;
    ctx.beginPath();
    for (let x = 0; x <= L.VIEW_W; x += 3)
        ctx.lineTo(x, groundY(r, minimapX(r, x)) + 2);
    ctx.stroke();
}

function drawTank(ctx, r, mx, colour, facing, name) {
    const x = screenX(r, mx);
    if (x < -40 || x > L.VIEW_W + 40)
        return;
    const y = groundY(r, mx);
    const isPlayer = mx === r.player;

    ctx.save();
    ctx.translate(x, y);
    // Barrel first, so the turret covers its root.
    const angle = ((isPlayer ? state.angle : 45) * Math.PI) / 180;
    const tipX = facing * Math.cos(angle) * 30;
    const tipY = -16 - Math.sin(angle) * 30;
    ctx.strokeStyle = 'rgb(40,44,52)';
    ctx.lineWidth = 5;
    ctx.lineCap = 'round';
    ctx.beginPath();
    ctx.moveTo(0, -16);
    ctx.lineTo(tipX, tipY);
    ctx.stroke();

    ctx.fillStyle = colour;
    ctx.beginPath();
    ctx.arc(0, -14, 10, Math.PI, 2 * Math.PI);
    ctx.fill();
    ctx.beginPath();
    ctx.roundRect(-22, -14, 44, 10, 3);
    ctx.fill();

    ctx.fillStyle = 'rgb(46,48,56)';
    ctx.beginPath();
    ctx.roundRect(-24, -6, 48, 9, 4.5);
    ctx.fill();
    ctx.fillStyle = 'rgb(120,124,132)';
    for (let i = -18; i <= 18; i += 9) {
        ctx.beginPath();
        ctx.arc(i, -1.5, 2.5, 0, 2 * Math.PI);
        ctx.fill();
    }

    if (isPlayer && performance.now() < state.flashUntil) {
        const flash = ctx.createRadialGradient(tipX, tipY, 1, tipX, tipY, 16);
        flash.addColorStop(0, 'rgba(255,250,200,1)');
        flash.addColorStop(1, 'rgba(255,150,40,0)');
        ctx.fillStyle = flash;
        ctx.beginPath();
        ctx.arc(tipX, tipY, 16, 0, 2 * Math.PI);
        ctx.fill();
    }

    ctx.font = 'bold 13px "WenQuanYi Micro Hei", sans-serif';
    ctx.textAlign = 'center';
    ctx.fillStyle = 'rgba(10,20,40,0.55)';
    ctx.fillRect(-20, -66, 40, 19);
    ctx.fillStyle = 'rgb(255,255,255)';
    ctx.fillText(name, 0, -52);
    ctx.restore();
}

// A tank out of view is shown by an arrow at the screen edge, as in a match.
function drawOffScreenMarks(ctx, r) {
    const tanks = [[r.player, '我方'], [r.target, '目标']];
    for (const [mx, name] of tanks) {
        const x = screenX(r, mx);
        if (x >= 0 && x <= L.VIEW_W)
            continue;
        const right = x > L.VIEW_W;
        const edge = right ? L.VIEW_W - 14 : 14;
        const y = groundY(r, mx) - 30;
        const dir = right ? 1 : -1;
        ctx.fillStyle = 'rgba(10,20,40,0.6)';
        ctx.fillRect(edge - (right ? 96 : 0), y - 16, 96, 32);
        ctx.fillStyle = 'rgb(255,220,110)';
        ctx.beginPath();
        ctx.moveTo(edge + dir * 8, y);
        ctx.lineTo(edge - dir * 6, y - 10);
        ctx.lineTo(edge - dir * 6, y + 10);
        ctx.fill();
        ctx.font = '13px "WenQuanYi Micro Hei", sans-serif';
        ctx.textAlign = right ? 'right' : 'left';
        ctx.fillStyle = 'rgb(255,255,255)';
        const screens = Math.abs(x - L.VIEW_W / 2) / L.VIEW_W;
        ctx.fillText(`${name} ${screens.toFixed(1)} 屏`, edge - dir * 12, y + 5);
    }
}

// ---- power meter and SPACE holds ------------------------------------------------

function buildTicks() {
    const ticks = $('powerTicks');
    for (let p = 10; p <= 90; p += 10) {
        const tick = document.createElement('span');
        tick.textContent = String(p);
        tick.style.left = `${(100 * L.holdMsForPower(p)) / METER_MAX_MS}%`;
        ticks.appendChild(tick);
    }
}

function meterPercent(ms) { return Math.min(100, (100 * Math.max(0, ms)) / METER_MAX_MS); }

function showLive(ms) {
    $('powerFill').style.width = `${meterPercent(ms)}%`;
    const found = L.powerForHold(ms);
    $('livePower').textContent =
        found.outOfRange ? `${(ms / 1000).toFixed(1)} 秒` : `力度 ${found.powers[0]}`;
}

function animateHold() {
    if (state.holdDown === null)
        return;
    showLive(performance.now() - state.holdDown);
    requestAnimationFrame(animateHold);
}

function beginHold(stamp) {
    state.holdDown = stamp;
    state.repeats = 0;
    requestAnimationFrame(animateHold);
}

function endHold(stamp) {
    const down = state.holdDown;
    state.holdDown = null;
    const report = L.holdReport(down, stamp);
    window.holds.push({
        down,
        up: stamp,
        ms: report.ms,
        power: report.power,
        repeats: state.repeats,
    });

    const out = $('lastHold');
    out.dataset.ms = report.msText;
    out.dataset.power = report.power;
    out.dataset.powers = report.powers.join(' ');
    out.textContent = `${report.msText} 毫秒 → 力度 ${report.label}`;

    showLive(report.ms);
    $('livePower').textContent = `力度 ${report.label}`;
    const mark = $('lastMark');
    mark.hidden = false;
    mark.style.left = `${meterPercent(report.ms)}%`;

    const item = document.createElement('li');
    item.textContent = `${report.msText} 毫秒 · 力度 ${report.label}`;
    const list = $('holdList');
    list.insertBefore(item, list.firstChild);
    while (list.children.length > 3)
        list.removeChild(list.lastChild);

    fireFlash();
}

function fireFlash() {
    state.flashUntil = performance.now() + 220;
    drawScene();
    setTimeout(drawScene, 240);
}

// A hold whose key-up went to another window cannot be timed; drop it.
function abandonHold() {
    if (state.holdDown === null)
        return;
    state.holdDown = null;
    showLive(0);
    $('livePower').textContent = '蓄力中断';
}

function isSpace(e) { return e.key === ' '; }

// Listening on the window: the program focuses the view and sends keys without
// any click into the page.
window.addEventListener(
    'keydown',
    (e) => {
        if (isSpace(e)) {
            e.preventDefault();
            if (state.holdDown === null && !e.repeat)
                beginHold(e.timeStamp);
            else if (state.holdDown !== null)
                state.repeats += 1;
            return;
        }
        if (e.ctrlKey || e.altKey || e.metaKey)
            return;
        if ((e.key === 'n' || e.key === 'N') && !e.repeat) {
            e.preventDefault();
            nextRound();
        } else if (e.key === 'ArrowUp' || e.key === 'ArrowDown') {
            e.preventDefault();
            state.angle = Math.min(90, Math.max(0, state.angle + (e.key === 'ArrowUp' ? 1 : -1)));
            $('angle').textContent = String(state.angle);
            drawScene();
        }
    },
    true,
);

window.addEventListener(
    'keyup',
    (e) => {
        if (!isSpace(e))
            return;
        e.preventDefault();
        if (state.holdDown !== null)
            endHold(e.timeStamp);
    },
    true,
);

window.addEventListener('blur', abandonHold);

$('newRound').addEventListener('click', (e) => {
    nextRound();
    // Keep SPACE away from the button, or it would press it again.
    e.currentTarget.blur();
});

// ---- start ----------------------------------------------------------------------

buildTicks();
// The help line names the scan key the player chose (the program says it in the
// fragment); written as text.
document.getElementById('help').textContent =
    '按住空格蓄力，松开发射 · N 新一局 · 在程序中按 ' + L.scanKeyFromHash(location.hash) +
    ' 自动定位小地图';

const fromQuery = L.roundFromQuery(location.search);
if (fromQuery) {
    startRound(fromQuery, fromQuery.number);
} else {
    state.roundOffset = Math.floor(Math.random() * 1e6);
    startRound(L.makeRound(state.roundOffset + 1), 1);
}
})();
