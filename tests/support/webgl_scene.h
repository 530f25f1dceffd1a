#pragma once

#include <QRect>
#include <QString>

// A WebGL scene for benchmarks to animate in a page while they measure: a canvas
// fixed over `area` (CSS pixels) draws a field of 4 000 spinning triangles every
// animation frame. The page then has window.sceneFrames (frames drawn so far) and
// window.sceneWebGl (the context it got: "webgl2", "webgl" or "none").
namespace testing_support {

inline QString webGlSceneScript(const QRect& area) {
    return QStringLiteral(R"JS((() => {
  const c = document.createElement('canvas');
  c.width = %3; c.height = %4;
  c.style.cssText = 'position:fixed;left:%1px;top:%2px;width:%3px;height:%4px;z-index:9';
  document.body.appendChild(c);
  const gl = c.getContext('webgl2') || c.getContext('webgl');
  window.sceneWebGl = gl ? (gl instanceof WebGL2RenderingContext ? 'webgl2' : 'webgl') : 'none';
  window.sceneFrames = 0;
  if (!gl) return;
  const shader = (type, text) => { const s = gl.createShader(type); gl.shaderSource(s, text); gl.compileShader(s); return s; };
  const p = gl.createProgram();
  gl.attachShader(p, shader(gl.VERTEX_SHADER,
    'attribute vec2 a; uniform float t; varying float v;' +
    'void main(){ float r = t + a.x * 6.283; vec2 at = vec2(cos(r), sin(r)) * (0.2 + 0.8 * fract(a.y));' +
    ' gl_Position = vec4(at + 0.03 * vec2(cos(a.y * 9.0), sin(a.y * 7.0)), 0.0, 1.0); v = a.x; }'));
  gl.attachShader(p, shader(gl.FRAGMENT_SHADER,
    'precision mediump float; varying float v; void main(){ gl_FragColor = vec4(v, 1.0 - v, 0.5, 1.0); }'));
  gl.linkProgram(p); gl.useProgram(p);
  const n = 4000 * 3, data = new Float32Array(n * 2);
  for (let i = 0; i < n; i++) { data[2 * i] = i / n; data[2 * i + 1] = (i % 3) * 0.37 + i * 0.001; }
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, data, gl.STATIC_DRAW);
  gl.enableVertexAttribArray(0); gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
  const t = gl.getUniformLocation(p, 't');
  const frame = (ms) => {
    gl.clearColor(0.1, 0.1, 0.2, 1); gl.clear(gl.COLOR_BUFFER_BIT);
    gl.uniform1f(t, ms / 1000); gl.drawArrays(gl.TRIANGLES, 0, n);
    window.sceneFrames++; requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
})(); 0)JS")
        .arg(area.x())
        .arg(area.y())
        .arg(area.width())
        .arg(area.height());
}

}  // namespace testing_support
