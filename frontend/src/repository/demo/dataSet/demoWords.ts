// The fictional words of the demo shop: people, places and pets. Only their
// kind is fixed; the generator's rules decide where each one is used.
import type { Address } from '../../records';

export const demoShop = {
  shopName: 'Mossgate Grooming Co.',
  address: { street: '88 Quarry Lane', city: 'Fernhaven', state: 'OR', postalCode: '97408' } satisfies Address,
  phone: '(541) 555-0100',
  email: 'hello@mossgategrooming.example',
  emailDomain: 'mossgategrooming.example',
};

/** Every demo phone number shares this area code. */
export const demoAreaCode = '541';
/** A reserved example domain for the clients' e-mail addresses. */
export const clientEmailDomain = 'example.com';

export const demoStaffNames: ReadonlyArray<{ firstName: string; lastName: string }> = [
  { firstName: 'Maren', lastName: 'Holloway' },
  { firstName: 'Jonah', lastName: 'Pryce' },
  { firstName: 'Lucia', lastName: 'Ferrante' },
  { firstName: 'Devon', lastName: 'Ashcroft' },
];

export const demoClientNames: ReadonlyArray<readonly [firstName: string, lastName: string]> = [
  ['Amelia', 'Hartwell'],
  ['Ben', 'Okonkwo'],
  ['Chloé', 'Ramírez'],
  ['Darius', 'Whitford'],
  ['Elena', 'Novak'],
  ['Felix', 'Brandt'],
  ['Greta', 'Lindholm'],
  ['Hugo', 'Sandoval'],
  ['Imani', 'Roberts'],
  ['Jasper', 'Quinlan'],
  ['Kira', 'Vasquez'],
  ['Léon', 'Duval'],
  ['Maya', 'Thornbury'],
  ['Nikolai', 'Petrov'],
  ['Olivia', 'Bramble'],
  ['Pablo', 'Núñez'],
  ['Quinn', 'Harrow'],
  ['Rosa', 'Delgado'],
  ['Soren', 'Ashby'],
  ['Talia', 'Brooks'],
  ['Uma', 'Kessler'],
  ['Victor', 'Hale'],
  ['Wren', 'Calloway'],
  ['Ximena', 'Ortiz'],
  ['Yusuf', 'Demir'],
  ['Zoë', 'Fairbanks'],
  ['Annika', 'Strand'],
  ['Bastien', 'Moreau'],
  ['Celia', 'Ibáñez'],
  ['Dmitri', 'Volkov'],
];

export const demoStreetNames = ['Birchwood', 'Cedar Hollow', 'Juniper', 'Larkspur', 'Marigold', 'Sorrel'] as const;

/** Clients at a position that is a multiple of 4 live in the first city, all others in the second. */
export const demoCities = [
  { city: 'Alder Springs', postalCode: '97405' },
  { city: 'Fernhaven', postalCode: '97408' },
] as const;
export const demoState = 'OR';

export const demoClinics = ['Riverbend Animal Clinic', 'Cedar Park Veterinary Hospital'] as const;
export const demoClinicPhone = '(541) 555-0190';

/** One entry per pet, in pet order: owner position, name, breed and weight in pounds. */
export const demoPetEntries: ReadonlyArray<readonly [owner: number, name: string, breed: string, weightLbs: number]> = [
  [0, 'Biscuit', 'Havanese', 12],
  [0, 'Pepper', 'Domestic Shorthair', 9],
  [1, 'Maple', 'Golden Retriever', 68],
  [2, 'Waffles', 'Shih Tzu', 13],
  [3, 'Juniper', 'Australian Shepherd', 47],
  [3, 'Noodle', 'Miniature Poodle', 16],
  [4, 'Pico', 'Chihuahua Mix', 10],
  [5, 'Clover', 'English Cocker Spaniel', 29],
  [6, 'Tank', 'Pit Bull Mix', 54],
  [6, 'Luna', 'Domestic Longhair', 11],
  [7, 'Ziggy', 'Cavapoo', 18],
  [8, 'Otis', 'Schnauzer', 21],
  [9, 'Honey', 'Goldendoodle', 52],
  [10, 'Bento', 'Corgi', 28],
  [10, 'Pudding', 'Pug', 19],
  [11, 'Pixel', 'Yorkshire Terrier', 8],
  [12, 'Bruno', 'Labrador Retriever', 72],
  [13, 'Hazel', 'Bernedoodle', 61],
  [13, 'Mochi', 'Maltese', 9],
  [14, 'Copper', 'Basset Hound', 49],
  [15, 'Sprout', 'Pomeranian', 10],
  [16, 'Kiko', 'Shiba Inu', 24],
  [17, 'Scout', 'Border Collie', 39],
  [18, 'Gus', 'French Bulldog', 25],
  [18, 'Willow', 'Standard Poodle', 46],
  [19, 'Toffee', 'Cockapoo', 20],
  [20, 'Fletcher', 'Portuguese Water Dog', 48],
  [21, 'Daisy', 'Bichon Frise', 14],
  [22, 'Rocket', 'Beagle', 27],
  [22, 'Aspen', 'Samoyed', 58],
  [23, 'Pretzel', 'Miniature Schnauzer', 17],
  [24, 'Rusty', 'Irish Setter', 63],
  [25, 'Nutmeg', 'Lhasa Apso', 15],
  [25, 'Button', 'Toy Poodle', 9],
  [26, 'Frankie', 'Dachshund', 16],
  [27, 'Marley', 'Labradoodle', 55],
  [28, 'Gizmo', 'Cairn Terrier', 14],
  [28, 'Sage', 'Maine Coon', 17],
  [29, 'Peanut', 'Yorkipoo', 11],
  [2, 'Bandit', 'Mixed Breed', 34],
  [5, 'Ollie', 'West Highland Terrier', 16],
  [8, 'Bubba', 'Boston Terrier', 22],
  [12, 'Atlas', 'Great Pyrenees', 84],
  [20, 'Twig', 'Papillon', 8],
  [29, 'Misty', 'Domestic Shorthair', 12],
];
