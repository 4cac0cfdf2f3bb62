/* Text before the first block. */
/*[converter]
int: [int, bool, char] -> int &res;
"x#": str -> (const char *res, Vx_ssize_t &len);
a: b -> (int x, int y);
c: d -> (int &x, int y);
e: f -> (int &x, int &y, int z, int &w);
[converter_end]*/

/*[define]
def mod.func(in: object, is: object, None: object, True: object, False: object,
             or: object, and: object, not: object, if: object, else: object,
             for: object, def: object, lambda: object, yield: object, from: object,
             pass: object, *, /, s: 'x#') -> x: pass
[define_end]*/

/*[define cname]
def f(p1: o = lambda a: 0, p2: o = lambda a,: 0, p3: o = lambda a, *b: 0,
      p4: o = lambda *b, c: 0, p5: o = lambda *, **k: 0,
      p6: o = lambda a=1, b, *c, d, **e: 0, p7: o = lambda **k: 0, p8: o = lambda: 0,
      p9: o = a if b else c, p10: o = [x for x in y if z],
      p11: o = [x for x in y if lambda: z], p12: o = [x for x in y if lambda q: z],
      p13: o = a or b and not c,
      p14: o = a < b > c == d >= e <= f != g in h not i not in j is k is not l,
      p15: o = (*a, b), p16: o = a | b ^ c & d << e >> f + g - h * i / j % k // l,
      p17: o = +a, p18: o = -a, p19: o = ~a, p20: o = a ** b, p21: o = a.b,
      p22: o = a.b(c) ** d, p23: o = (), p24: o = (yield), p25: o = [], p26: o = {},
      p27: o = {a}, p28: o = 1, p29: o = 'a' "b", p30: o = ..., p31: o = None,
      p31a: o = True, p31b: o = False, p32: o = (a,), p33: o = f(), p34: o = x[a],
      p35: o = x[a,], p36: o = x[a, b], p37: o = x[:], p38: o = x[a:], p39: o = x[a:b],
      p40: o = x[a::], p41: o = x[a:b:c], p42: o = x[:b], p43: o = x[::c], p44: o = x[:b:c],
      p45: o = [a for x, in y], p46: o = [a for x, y in z], p47: o = [a for *x, in y],
      p48: o = {a, b,}, p49: o = {a: b for a in c}, p50: o = {a: b}, p51: o = {a: b,},
      p52: o = {a: b, c: d}, p53: o = {a for a in b}, p54: o = f(a), p55: o = f(a,),
      p56: o = f(a, *b), p57: o = f(a, *b, c), p58: o = f(a, *b, **c),
      p59: o = f(a, *b, c, **d), p60: o = f(a, **b), p61: o = f(a, b),
      p62: o = f(x for x in y), p63: o = f(a=1), p64: o = [x for x in y for z in w],
      p65: o = [x for x in y if a if b], p66: o = (yield a), p67: o = (yield from a),
      p68: o = (x for x in y)) -> x: pass where groups = [[p1, p2], [p3]]
%%
int x;
char * p = NULL;
%%
cleanup text
[define_end]*/
output text
/*[define_output_end]*/
after

/*[define]
def g() -> x: pass
%%%%[define_end]*/
/*[define]
def h(a: object,) -> x: pass
%%
int y;
[define_end]*/
