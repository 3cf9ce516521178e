// Photos chosen in a plain browser: they cannot be stored, so each image file
// becomes a staged reference with a unique id; other files are refused.

export interface StagedImage {
  id: string;
  name: string;
  mediaType: string;
  sizeBytes: number;
}

export interface StagedImages {
  staged: StagedImage[];
  /** True when some chosen files were not images. */
  refused: boolean;
}

/** Counts the files staged since the page loaded; each screen may keep its own. */
export interface StagingCounter {
  next: number;
}

const safeName = (name: string) => name.replace(/[^A-Za-z0-9._-]+/g, '-');

export function stageImageFiles(
  files: readonly File[],
  category: 'before' | 'after',
  counter: StagingCounter,
  now: () => number = Date.now,
): StagedImages {
  const images = files.filter((file) => file.type.startsWith('image/'));
  const staged = images.map((file) => {
    counter.next += 1;
    return {
      id: ['staged', category, now(), counter.next, safeName(file.name)].join('-'),
      name: file.name,
      mediaType: file.type,
      sizeBytes: file.size,
    };
  });
  return { staged, refused: images.length < files.length };
}

/** "512 B", "3 KB" (rounded up), "1.5 MB". */
export function formatFileSize(bytes: number): string {
  if (bytes < 1024) return `${bytes} B`;
  if (bytes < 1_048_576) return `${Math.ceil(bytes / 1024)} KB`;
  return `${(bytes / 1_048_576).toFixed(1)} MB`;
}
