"""Builds scene files: objects with ids, transforms and components, and the
people of figure.py as object trees. Used by the stage generator.
"""

import figure


class Scene:
    def __init__(self, name):
        self.name = name
        self.objects = []
        self._next = 1

    def add(self, name, parent=None, position=None, rotation=None, scale=None, components=None, tag=None,
            layer=None, active=None):
        oid = self._next
        self._next += 1
        o = {"id": oid, "name": name}
        if parent is not None:
            o["parent"] = parent
        if tag:
            o["tag"] = tag
        if layer:
            o["layer"] = layer
        if active is not None:
            o["active"] = active
        t = {}
        if position is not None:
            t["position"] = [round(float(c), 4) for c in position]
        if rotation is not None:
            t["rotation"] = [round(float(c), 4) for c in rotation]
        if scale is not None:
            t["scale"] = [round(float(c), 4) for c in scale]
        if t:
            o["transform"] = t
        if components:
            o["components"] = components
        self.objects.append(o)
        return oid

    def find(self, oid):
        return next(o for o in self.objects if o["id"] == oid)

    def component(self, oid, component):
        self.find(oid).setdefault("components", []).append(component)

    def to_json(self):
        return {"name": self.name, "objects": self.objects}


def comp(kind, **fields):
    c = {"type": kind}
    if fields:
        c["fields"] = fields
    return c


def ref(oid, kind=None):
    return {"object": oid, "type": kind} if kind else {"object": oid}


def mesh(path, materials, collider=None):
    out = [comp("MeshFilter", sharedMesh=path), comp("MeshRenderer", sharedMaterials=materials)]
    if collider:
        out.append(collider)
    return out


def person_model(scene, parent, variant, controller="Characters/Person", animator_components=()):
    """The figure under `parent`: "Model" with the animator, the bone tree and the skinned body.
    Returns the Model's id."""
    model = scene.add("Model", parent=parent,
                      components=[comp("Animator", controller=controller, avatar="Characters/Person")] +
                      list(animator_components))
    ids = {}
    for name, bparent, pos in figure.BONES:
        ids[name] = scene.add(name, parent=ids[bparent] if bparent else model, position=pos)
    scene.add("Body", parent=model, components=[
        comp("SkinnedMeshRenderer", sharedMesh="Characters/Person", sharedMaterials=figure.variant_materials(variant),
             bones=[ids[n] for n, _, _ in figure.BONES], rootBone=ids["Hips"])])
    return model
