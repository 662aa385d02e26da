// Shader source file of the demo: named GLSL code blocks.
