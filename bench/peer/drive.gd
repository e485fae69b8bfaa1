# N cars on a plane in the peer engine, driven like bench_game's Cars/N cases:
# the hatchback's size, mass and springs, 50 Hz, one physics step a frame.
# Prints the median whole-frame time once enough frames have run.
#   godot3-server --fixed-fps 50 -s drive.gd -- <cars> <straight|circling>
extends SceneTree

const WARMUP := 360
const SAMPLES := 3000
const MASS := 1150.0
const WHEEL_SPRING := 30000.0 # N/m per wheel, as our template
const WHEEL_DAMPER := 3500.0
const MAX_FORCE := 879.0 / 0.31 # the template's engine torque at the tyre

var cars := []
var frame := 0
var last := 0
var samples := []
var count := 1
var circling := false

func _initialize():
	var args = OS.get_cmdline_args()
	var rest = []
	var seen = false
	for a in args:
		if seen:
			rest.append(a)
		elif a == "--":
			seen = true
	if rest.size() > 0:
		count = int(rest[0])
	if rest.size() > 1:
		circling = rest[1] == "circling"
	Engine.iterations_per_second = 50
	OS.low_processor_usage_mode = false

	var floor_body = StaticBody.new()
	var floor_shape = CollisionShape.new()
	floor_shape.shape = PlaneShape.new()
	floor_body.add_child(floor_shape)
	root.add_child(floor_body)
	for i in range(count):
		var car = make_car()
		# Rows 30 m apart, as in bench_game.
		car.translation = Vector3(30.0 * (i % 5), 0.05, 30.0 * (i / 5))
		root.add_child(car)
		cars.append(car)

func make_car():
	var body = VehicleBody.new()
	body.mass = MASS
	var shape = CollisionShape.new()
	var box = BoxShape.new()
	box.extents = Vector3(1.71, 1.28, 4.03) * 0.5
	shape.shape = box
	shape.translation = Vector3(0, 0.83, 0)
	body.add_child(shape)
	for p in [Vector3(-0.75, 0.41, 1.205), Vector3(0.75, 0.41, 1.205),
			Vector3(-0.745, 0.41, -1.345), Vector3(0.745, 0.41, -1.345)]:
		var w = VehicleWheel.new()
		w.translation = p
		w.wheel_radius = 0.31
		w.wheel_rest_length = 0.2
		w.suspension_travel = 0.2
		# The peer engine's springs are per kilogram of the body.
		w.suspension_stiffness = WHEEL_SPRING / MASS
		w.damping_compression = WHEEL_DAMPER / MASS
		w.damping_relaxation = WHEEL_DAMPER / MASS
		w.suspension_max_force = MASS * 9.81 * 4.0
		w.use_as_steering = p.z > 0
		w.use_as_traction = true
		body.add_child(w)
	return body

func _idle(_delta):
	var now = OS.get_ticks_usec()
	frame += 1
	if frame == 60:
		for c in cars:
			c.engine_force = MAX_FORCE * (1.0 if circling else 0.5)
			c.steering = deg2rad(38.0) if circling else 0.0
	if frame > WARMUP:
		samples.append(now - last)
	last = now
	if samples.size() >= SAMPLES:
		samples.sort()
		var speed = 0.0
		for c in cars:
			speed += c.linear_velocity.length() / cars.size()
		print("PEER cars=%d mode=%s frame_us=%d speed=%.1f" % [count, "circling" if circling else "straight",
				samples[samples.size() / 2], speed])
		quit()
		return true
	return false
